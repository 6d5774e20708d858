#include "platform/linux/gtk_asset_scheme.h"

#include <string>

#include "assets/asset_server.h"

namespace orvek::platform {
namespace {

void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto* config = static_cast<const ShellConfig*>(data);
  // Encoded: percent-decoding belongs to the asset lookup, which also replaces invalid text.
  // Relaxed: a "%" that starts no escape (/100%, ?q=%zz) is kept as it is for that lookup
  // to fall back on the document, instead of failing the whole address.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request),
                          static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
  if (uri == nullptr || g_strcmp0(g_uri_get_host(uri), ASSET_HOST) != 0) {
    if (uri != nullptr) g_uri_unref(uri);
    fail_request(request, "unknown asset origin");
    return;
  }
  auto response = assets::fetch_asset(config->assets, g_uri_get_path(uri), config->content_security_policy);
  g_uri_unref(uri);
  if (!response) {
    fail_request(request, response.error().message);
    return;
  }

  auto* body = new std::string(std::move(response->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer text) { delete static_cast<std::string*>(text); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(answer, response->content_type.c_str());
  // The type goes into the headers as well: fetch() of an asset sees only these.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response->content_type.c_str());
  if (response->content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", response->content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void serve_assets(WebKitWebContext* context, const ShellConfig& config) {
  webkit_web_context_register_uri_scheme(context, ASSET_SCHEME, &serve_asset, const_cast<ShellConfig*>(&config),
                                         nullptr);
}

}  // namespace orvek::platform

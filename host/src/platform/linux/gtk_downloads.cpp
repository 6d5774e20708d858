/*
 * Hooks into a web context so that each download it starts gets a destination and has its outcome
 * reported. The destination handler picks a free path in the download folder or cancels; WebKit
 * then ends the download with "finished", preceded by "failed" when it went wrong. The two outcome
 * handlers share a mark stored on the download object itself, which keeps a failed one from being
 * announced as saved.
 */
#include "platform/linux/gtk_downloads.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/download_name.h"

namespace orvek::platform {
namespace {

namespace fs = std::filesystem;

// Both strings belong to GLib and are not freed here; the first is null where no download folder
// is configured.
fs::path download_folder() {
  const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return xdg != nullptr ? fs::path(xdg) : fs::path(g_get_home_dir());
}

// The window the page lives in, for the failure message; none while it is being torn down.
GtkWindow* page_window(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* top = view != nullptr ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  // gtk_widget_get_toplevel returns the topmost ancestor even when that is no window, so a view
  // outside a window must be told apart before the cast.
  return top != nullptr && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

void report_failure(WebKitDownload* download, const std::string& what) {
  std::fprintf(stderr, "[download] failed: %s\n", what.c_str());
  std::fflush(stderr);
  GtkWidget* dialog = gtk_message_dialog_new(page_window(download), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "The download could not be saved");
  // Passed through "%s" so that a percent sign in a file name is not read as a format.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", what.c_str());
  // The dialog is shown without waiting for an answer, so it is destroyed from its own response
  // signal.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const fs::path folder = download_folder();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    report_failure(download, "the download folder " + folder.string() + " cannot be made: " + error.message());
    // Reported first, because the cancellation reaches on_failed as cancelled by the user, which
    // it keeps silent about.
    webkit_download_cancel(download);
    return TRUE;
  }
  const fs::path target = unused_download_path(folder, safe_download_name(suggested != nullptr ? suggested : ""));
  // WebKit takes the destination as a URI, so spaces and the like get escaped here; on_finished
  // turns it back into a path.
  gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
  if (uri == nullptr) {
    report_failure(download, "no file can be named " + target.string());
    webkit_download_cancel(download);
    return TRUE;
  }
  // Never write over a file: the name was free a moment ago, and another program may take it first.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  // "finished" follows a failure too; it must not announce the file.
  g_object_set_data(G_OBJECT(download), "orvek-failed", GINT_TO_POINTER(1));
  // A download the host cancelled itself has already been reported.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  const gchar* destination = webkit_download_get_destination(download);
  report_failure(download, std::string(destination != nullptr ? destination : "a download") + ": " + error->message);
}

void on_finished(WebKitDownload* download, gpointer) {
  const gchar* destination = webkit_download_get_destination(download);
  if (destination == nullptr || g_object_get_data(G_OBJECT(download), "orvek-failed") != nullptr) return;
  gchar* path = g_filename_from_uri(destination, nullptr, nullptr);
  std::printf("[download] saved %s\n", path != nullptr ? path : destination);
  std::fflush(stdout);
  g_free(path);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace orvek::platform

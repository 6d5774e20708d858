#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <csignal>
#include <string>

#include "assets/asset_server.h"
#include "platform/linux/gtk_asset_scheme.h"
#include "platform/linux/gtk_downloads.h"
#include "platform/linux/gtk_foreign_drops.h"
#include "platform/shell.h"

namespace orvek::platform {
namespace {

// Context-menu entries that would treat the window like a browser tab.
constexpr WebKitContextMenuAction BROWSER_ACTIONS[] = {
    WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
    WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
    WEBKIT_CONTEXT_MENU_ACTION_STOP,
    WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
};

// Local storage (agent address, theme) must survive restarts, so the profile lives in the
// user's data folder rather than in an ephemeral session.
WebKitWebContext* persistent_context(std::string_view application_id) {
  const std::string id(application_id);
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}

// Set by request_exit; the loop then ends with it instead of its own status.
std::atomic<int> requested_exit_status{0};

class GtkShell;

// The running shell, for the X I/O error handler, which is given no data of its own.
GtkShell* running_shell = nullptr;

class GtkShell final : public Shell {
 public:
  GtkShell(const ShellConfig& config, GtkApplication* application) : config_(config), application_(application) {}

  ~GtkShell() override {
    if (context_ != nullptr) g_object_unref(context_);
    g_object_unref(application_);
  }

  // The first copy of the application runs the window; a later launch only asks it to
  // come forward (through the session bus) and ends at once.
  int run(const ShellEvents& events) override {
    events_ = &events;
    g_signal_connect(application_, "activate", G_CALLBACK(&GtkShell::on_activate), this);
    // Asked to quit by the system: the same orderly exit as closing the window.
    const guint interrupt = g_unix_signal_add(SIGINT, &GtkShell::on_quit_signal, this);
    const guint terminate = g_unix_signal_add(SIGTERM, &GtkShell::on_quit_signal, this);
    running_shell = this;
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(&GtkShell::on_display_lost);
    // No arguments: main has answered the few the host knows before any window existed.
    const int status = g_application_run(G_APPLICATION(application_), 0, nullptr);
    g_source_remove(interrupt);
    g_source_remove(terminate);
    events.on_exit();
    running_shell = nullptr;
    if (window_ != nullptr) gtk_widget_destroy(window_);
    const int requested = requested_exit_status.load();
    return requested != 0 ? requested : status;
  }

 private:
  static void on_activate(GtkApplication*, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    if (self->window_ != nullptr) {
      gtk_window_present(GTK_WINDOW(self->window_));  // a second launch
      return;
    }
    // The agent's start is the longest part of opening the app: it runs while the window is made.
    self->events_->on_start();
    self->create_window();
  }

  // The X server went away (logout, a dropped remote display). GTK's own handler would end
  // the process at once; the agent is stopped first. Xlib allows no return from here, and
  // _exit spares the web view's threads the teardown of a display that no longer exists.
  static int on_display_lost(Display*) {
    if (running_shell != nullptr) running_shell->events_->on_exit();
    ::_exit(1);
  }

  void quit() { g_application_quit(G_APPLICATION(application_)); }

  static gboolean on_quit_signal(gpointer data) {
    static_cast<GtkShell*>(data)->quit();
    return G_SOURCE_CONTINUE;
  }

  // The window stays until the exit handler has run; the loop just ends here.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkShell*>(data)->quit();
    return TRUE;
  }

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                  gpointer) {
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList* item = items; item != nullptr; item = item->next) {
      auto* menu_item = static_cast<WebKitContextMenuItem*>(item->data);
      const auto action = webkit_context_menu_item_get_stock_action(menu_item);
      for (auto browser_action : BROWSER_ACTIONS) {
        if (action == browser_action) {
          webkit_context_menu_remove(menu, menu_item);
          break;
        }
      }
    }
    g_list_free(items);
    // TRUE suppresses a menu that has nothing left worth showing.
    return webkit_context_menu_get_n_items(menu) == 0;
  }

  void create_window() {
    const auto& window = config_.window;
    context_ = persistent_context(config_.application_id);
    serve_assets(context_, config_);
    save_downloads(context_);
    window_ = gtk_application_window_new(application_);
    gtk_window_set_title(GTK_WINDOW(window_), std::string(window.title).c_str());
    gtk_window_set_role(GTK_WINDOW(window_), std::string(window.label).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), window.width, window.height);
    set_window_icon();
    g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkShell::on_delete), this);

    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-javascript", TRUE, "enable-developer-extras", FALSE, "enable-back-forward-navigation-gestures",
        FALSE, "javascript-can-open-windows-automatically", FALSE,
        // Pages are drawn without OpenGL: the interface has no 3D or video to gain from it, while
        // compositing through it makes every start set up a GL context and a first launch compile
        // its shaders into the new profile (on the CPU where no GPU driver is at hand).
        "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
    // "… Orvek/<version>" in the user agent tells the local agent's logs who is calling.
    webkit_settings_set_user_agent_with_application_details(settings, std::string(PRODUCT_NAME).c_str(),
                                                            std::string(PRODUCT_VERSION).c_str());
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings,
                                              nullptr));
    g_object_unref(settings);
    // The minimum inner size: the window cannot shrink below its only child.
    gtk_widget_set_size_request(view, window.min_width, window.min_height);
    g_signal_connect(view, "context-menu", G_CALLBACK(&GtkShell::on_context_menu), nullptr);
    gtk_container_add(GTK_CONTAINER(window_), view);

    const std::string start = std::string(ASSET_SCHEME) + "://" + ASSET_HOST + "/" + std::string(START_DOCUMENT);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), start.c_str());
    gtk_widget_show_all(window_);
  }

  // The theme's icon when the package installed it, so the window matches the desktop entry;
  // the interface's own icon for a bundle run from anywhere else.
  void set_window_icon() {
    const std::string icon_name(config_.icon_name);
    if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), icon_name.c_str())) {
      gtk_window_set_icon_name(GTK_WINDOW(window_), icon_name.c_str());
      return;
    }
    auto icon = assets::fetch_asset(config_.assets, "/favicon.ico", config_.content_security_policy);
    if (!icon || !icon->content_type.starts_with("image/")) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool loaded =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(icon->body.data()), icon->body.size(),
                                nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr);
    // An icon the loader cannot read leaves the window with the theme's default icon.
    if (loaded) gtk_window_set_icon(GTK_WINDOW(window_), gdk_pixbuf_loader_get_pixbuf(loader));
    g_object_unref(loader);
  }

  ShellConfig config_;
  GtkApplication* application_;
  WebKitWebContext* context_ = nullptr;  // made with the window, so a second launch leaves the profile alone
  const ShellEvents* events_ = nullptr;
  GtkWidget* window_ = nullptr;
};

}  // namespace

Result<std::unique_ptr<Shell>> build_shell(const ShellConfig& config) {
  // Nothing in the window draws with OpenGL (the web view is told not to either), but GDK would
  // still load the GL driver to list the display's GL visuals: tens of milliseconds (on a machine
  // without a GPU, a software driver and its compiler library) before the agent can be launched.
  // Set while the host is still one thread, and only where the user has not chosen otherwise.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return Error{std::string("cannot open display ") + (display != nullptr ? display : "(DISPLAY is not set)")};
  }
  // A reader that went away (say `orvek | head -1`) must not end the host and leave the
  // agent running: the write fails with EPIPE and the line is dropped instead. GIO also
  // ignores SIGPIPE once its socket class is set up; the host does not rely on that.
  std::signal(SIGPIPE, SIG_IGN);
  refuse_foreign_drops();
  g_set_prgname(std::string(config.application_id).c_str());
  // Both parts of WM_CLASS, not a capitalised guess, so docks find the desktop entry by it.
  gdk_set_program_class(std::string(config.application_id).c_str());
  g_set_application_name(std::string(PRODUCT_NAME).c_str());
  const std::string id(config.application_id);
  if (!g_application_id_is_valid(id.c_str())) return Error{"invalid application identifier " + id};
  // The identifier makes the application single-instance through the session bus; without
  // a bus every launch runs on its own, as GLib decides.
  GtkApplication* application = gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  return std::unique_ptr<Shell>(std::make_unique<GtkShell>(config, application));
}

void request_exit(int status) {
  requested_exit_status = status;
  // Runs on the loop's thread. The application, not the shell object, is looked up there:
  // a request that comes as the host ends finds no application and does nothing.
  g_idle_add(
      [](gpointer) -> gboolean {
        if (GApplication* application = g_application_get_default()) g_application_quit(application);
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

}  // namespace orvek::platform

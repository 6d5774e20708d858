// Offers one address for dragging, the way a file manager offers a file or a browser a
// link: a small window titled "Drag source" beside the host's window, from which the window
// test drags with the pointer. Runs until it is killed.

#include <gtk/gtk.h>

#include <cstdio>

namespace {

void give_address(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer address) {
  gchar* uris[] = {static_cast<gchar*>(address), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "drag source: expected one address\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 1350, 20);  // right of the host's 1280-wide window

  GtkWidget* handle = gtk_event_box_new();
  GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(handle, GDK_BUTTON1_MASK, targets, 1,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK | GDK_ACTION_MOVE));
  g_signal_connect(handle, "drag-data-get", G_CALLBACK(give_address), argv[1]);
  gtk_container_add(GTK_CONTAINER(window), handle);
  gtk_widget_show_all(window);
  gtk_main();
}

#include "platform/linux/gtk_foreign_drops.h"

#include <gtk/gtk.h>

namespace orvek::platform {
namespace {

// True for a drag from another program that carries files or links (the targets the web
// view turns into an address); drags started in this window carry none.
bool carries_locations(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  const GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  const GdkAtom netscape_url = gdk_atom_intern_static_string("_NETSCAPE_URL");
  for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next) {
    const GdkAtom atom = GDK_POINTER_TO_ATOM(target->data);
    if (atom == uri_list || atom == netscape_url) return true;
  }
  return false;
}

// Dropped files and links belong to the window, not the page: the web view would open them
// in place of the interface, with no way back. They are refused before it sees them, as
// GTK refuses a drop where no widget takes one; drags inside the page and plain text from
// other programs reach it as usual.
void refuse_or_pass(GdkEvent* event, gpointer) {
  const bool drop_side = event->type == GDK_DRAG_ENTER || event->type == GDK_DRAG_MOTION ||
                         event->type == GDK_DRAG_LEAVE || event->type == GDK_DROP_START;
  if (!drop_side || !carries_locations(event->dnd.context)) {
    gtk_main_do_event(event);
    return;
  }
  if (event->type == GDK_DRAG_MOTION) gdk_drag_status(event->dnd.context, static_cast<GdkDragAction>(0), event->dnd.time);
  if (event->type == GDK_DROP_START) {
    gdk_drop_reply(event->dnd.context, FALSE, event->dnd.time);
    gdk_drop_finish(event->dnd.context, FALSE, event->dnd.time);
  }
}

}  // namespace

void refuse_foreign_drops() { gdk_event_handler_set(&refuse_or_pass, nullptr, nullptr); }

}  // namespace orvek::platform

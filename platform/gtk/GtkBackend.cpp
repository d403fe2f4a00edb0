// The GTK 3 backend.
#include "platform/gtk/GtkBackend.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <map>

#include "platform/gdi/GdiObjects.h"
#include "platform/gtk/GtkColorDialog.h"
#include "platform/gtk/GtkFileDialog.h"
#include "platform/gtk/GtkWindows.h"

namespace qf {

namespace {

// Record for one top-level window: the framework handle, its GtkWindow, and the drawing area that
// shows its surface. Every signal handler receives a raw pointer to this record as its data.
struct Native {
  HWND hwnd = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  RECT rect{};  // last rectangle told to or by the window system
};

// Maps a GDK keyval to a virtual key, or to 0 when none fits. Letters of either case give the
// uppercase letter, so GDK_KEY_a and GDK_KEY_A both give 'A'. F1 to F12 and the keypad digits map
// by their offset from the first of their range.
UINT VirtualKey(guint keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
  // Built on the first call. The shifted and unshifted characters of one key share a code: '-' and
  // '_' both give VK_OEM_MINUS.
  static const std::map<guint, UINT> keys = {
      {GDK_KEY_BackSpace, VK_BACK},
      {GDK_KEY_Tab, VK_TAB},
      {GDK_KEY_ISO_Left_Tab, VK_TAB},
      {GDK_KEY_Return, VK_RETURN},
      {GDK_KEY_KP_Enter, VK_RETURN},
      {GDK_KEY_Escape, VK_ESCAPE},
      {GDK_KEY_space, VK_SPACE},
      {GDK_KEY_Page_Up, VK_PRIOR},
      {GDK_KEY_Page_Down, VK_NEXT},
      {GDK_KEY_End, VK_END},
      {GDK_KEY_Home, VK_HOME},
      {GDK_KEY_Left, VK_LEFT},
      {GDK_KEY_Up, VK_UP},
      {GDK_KEY_Right, VK_RIGHT},
      {GDK_KEY_Down, VK_DOWN},
      {GDK_KEY_Insert, VK_INSERT},
      {GDK_KEY_Delete, VK_DELETE},
      {GDK_KEY_Shift_L, VK_SHIFT},
      {GDK_KEY_Shift_R, VK_SHIFT},
      {GDK_KEY_Control_L, VK_CONTROL},
      {GDK_KEY_Control_R, VK_CONTROL},
      {GDK_KEY_Alt_L, VK_MENU},
      {GDK_KEY_Alt_R, VK_MENU},
      {GDK_KEY_Menu, VK_APPS},
      {GDK_KEY_Caps_Lock, VK_CAPITAL},
      {GDK_KEY_Num_Lock, VK_NUMLOCK},
      {GDK_KEY_Pause, VK_PAUSE},
      {GDK_KEY_minus, VK_OEM_MINUS},
      {GDK_KEY_underscore, VK_OEM_MINUS},
      {GDK_KEY_equal, VK_OEM_PLUS},
      {GDK_KEY_plus, VK_OEM_PLUS},
      {GDK_KEY_comma, VK_OEM_COMMA},
      {GDK_KEY_less, VK_OEM_COMMA},
      {GDK_KEY_period, VK_OEM_PERIOD},
      {GDK_KEY_greater, VK_OEM_PERIOD},
      {GDK_KEY_slash, VK_OEM_2},
      {GDK_KEY_question, VK_OEM_2},
      {GDK_KEY_semicolon, VK_OEM_1},
      {GDK_KEY_colon, VK_OEM_1},
      {GDK_KEY_apostrophe, VK_OEM_7},
      {GDK_KEY_quotedbl, VK_OEM_7},
      {GDK_KEY_bracketleft, VK_OEM_4},
      {GDK_KEY_braceleft, VK_OEM_4},
      {GDK_KEY_bracketright, VK_OEM_6},
      {GDK_KEY_braceright, VK_OEM_6},
      {GDK_KEY_backslash, VK_OEM_5},
      {GDK_KEY_bar, VK_OEM_5},
      {GDK_KEY_grave, VK_OEM_3},
      {GDK_KEY_asciitilde, VK_OEM_3},
      {GDK_KEY_KP_Add, VK_ADD},
      {GDK_KEY_KP_Subtract, VK_SUBTRACT},
      {GDK_KEY_KP_Multiply, VK_MULTIPLY},
      {GDK_KEY_KP_Divide, VK_DIVIDE},
      {GDK_KEY_KP_Decimal, VK_DECIMAL},
  };
  auto it = keys.find(keyval);
  if (it != keys.end()) return it->second;
  // Shifted digits and other characters of the number row: by their hardware key.
  static const std::map<guint, UINT> row = {
      {GDK_KEY_exclam, '1'},    {GDK_KEY_at, '2'},          {GDK_KEY_numbersign, '3'}, {GDK_KEY_dollar, '4'},
      {GDK_KEY_percent, '5'},   {GDK_KEY_asciicircum, '6'}, {GDK_KEY_ampersand, '7'},  {GDK_KEY_asterisk, '8'},
      {GDK_KEY_parenleft, '9'}, {GDK_KEY_parenright, '0'}};
  // A keyval found in neither table gives 0. OnKey then sends it as a character-only event or
  // drops it.
  auto r = row.find(keyval);
  return r != row.end() ? r->second : 0;
}

// The modifiers an event's state says are held.
unsigned Modifiers(guint state) {
  // GDK's Mod1 mask is taken as Alt. Every other bit of the state is ignored.
  return ((state & GDK_SHIFT_MASK) ? kModShift : 0u) | ((state & GDK_CONTROL_MASK) ? kModControl : 0u) |
         ((state & GDK_MOD1_MASK) ? kModAlt : 0u);
}

// Maps a cursor shape code to a CSS cursor name for gdk_cursor_new_from_name. Any code not listed
// gets "default".
const char* CursorName(std::uintptr_t shape) {
  switch (shape) {
    case 32513: return "text";
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32646: return "move";
    case 32648: return "not-allowed";
    case 32649: return "pointer";
    case 32650: return "progress";
    case 32651: return "help";
    default: return "default";
  }
}

// Owns one Native per top-level window in natives_, keyed by HWND. GDK signals become InputEvent
// values passed to QueueInput. Painting copies the top-level's surface bitmap. Waiting and waking
// both go through the default GLib main context.
class GtkBackend : public Backend {
 public:
  // Each GtkWindow is destroyed before the map frees the record its handlers point to. The context
  // is then iterated without blocking until nothing is pending.
  ~GtkBackend() override {
    for (auto& [hwnd, n] : natives_) gtk_widget_destroy(n->window);
    natives_.clear();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  const char* Name() const override { return "gtk"; }
  Clock& MessageClock() override { return clock_; }

  // Builds the window, its one drawing-area child and all signal connections, then hands the
  // Native to natives_. The raw pointer given to the handlers stays valid after the move, because
  // only the unique_ptr moves, not the Native.
  void CreateTopLevel(HWND top, const TopLevelInfo& info) override {
    auto n = std::make_unique<Native>();
    n->hwnd = top;
    n->rect = info.rect;
    // A popup is a GTK_WINDOW_POPUP, which the window manager neither decorates nor manages.
    n->window = gtk_window_new(info.popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    GtkWindow* w = GTK_WINDOW(n->window);
    gtk_window_set_title(w, info.title.c_str());
    gtk_window_set_decorated(w, info.decorated);
    gtk_window_set_resizable(w, !info.fixedSize);
    gtk_window_set_deletable(w, info.closeBox);
    // The position given is the client area's, as the window's rectangle here is.
    gtk_window_set_gravity(w, GDK_GRAVITY_STATIC);
    // A null or unknown owner gives no owner here. The window is then not made transient, and it
    // gets no type hint unless it is a tool window.
    Native* owner = FindNative(info.owner);
    if (info.toolWindow)
      gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
    else if (owner && !info.popup)
      gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
    if (owner) gtk_window_set_transient_for(w, GTK_WINDOW(owner->window));
    n->area = gtk_drawing_area_new();
    // The area's size request, not the window's, sets the client size. Empty or inverted sizes are
    // clamped to 1, so a rectangle with right == left still asks for a 1-pixel-wide area.
    gtk_widget_set_size_request(n->area, std::max<LONG>(1, info.rect.right - info.rect.left),
                                std::max<LONG>(1, info.rect.bottom - info.rect.top));
    // Lets OnButton give the drawing area the keyboard focus.
    gtk_widget_set_can_focus(n->area, TRUE);
    // A GtkDrawingArea receives none of these pointer, button, scroll, key, crossing or focus
    // events unless they are added to its mask.
    gtk_widget_add_events(n->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                       GDK_KEY_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
    gtk_container_add(GTK_CONTAINER(n->window), n->area);
    // The position is set before showing. ShowTopLevel sets it again once the window is shown.
    gtk_window_move(w, info.rect.left, info.rect.top);
    Native* raw = n.get();
    g_signal_connect(n->area, "draw", G_CALLBACK(OnDraw), raw);
    g_signal_connect(n->area, "motion-notify-event", G_CALLBACK(OnMotion), raw);
    g_signal_connect(n->area, "button-press-event", G_CALLBACK(OnButton), raw);
    g_signal_connect(n->area, "button-release-event", G_CALLBACK(OnButton), raw);
    g_signal_connect(n->area, "scroll-event", G_CALLBACK(OnScroll), raw);
    g_signal_connect(n->area, "leave-notify-event", G_CALLBACK(OnLeave), raw);
    // Key events reach the toplevel before its focus widget, so connecting here sees every key.
    // Delete, configure and focus are window-level signals.
    g_signal_connect(n->window, "key-press-event", G_CALLBACK(OnKey), raw);
    g_signal_connect(n->window, "key-release-event", G_CALLBACK(OnKey), raw);
    g_signal_connect(n->window, "delete-event", G_CALLBACK(OnDelete), raw);
    g_signal_connect(n->window, "configure-event", G_CALLBACK(OnConfigure), raw);
    g_signal_connect(n->window, "focus-in-event", G_CALLBACK(OnFocus), raw);
    g_signal_connect(n->window, "focus-out-event", G_CALLBACK(OnFocus), raw);
    natives_[top] = std::move(n);
  }

  // Unknown handles are ignored. The widget is destroyed before its record is erased.
  void DestroyTopLevel(HWND top) override {
    auto it = natives_.find(top);
    if (it == natives_.end()) return;
    gtk_widget_destroy(it->second->window);
    natives_.erase(it);
  }

  // Hiding leaves n->rect alone, so a later show restores the same place. Showing sets n->rect's
  // position again, as the window system may place a newly mapped window elsewhere. The window is
  // presented only when activation is asked for.
  void ShowTopLevel(HWND top, bool show, bool activate) override {
    Native* n = FindNative(top);
    if (!n) return;
    if (!show) {
      gtk_widget_hide(n->window);
      return;
    }
    gtk_widget_show_all(n->window);
    gtk_window_move(GTK_WINDOW(n->window), n->rect.left, n->rect.top);
    if (activate) gtk_window_present(GTK_WINDOW(n->window));
  }

  // The rectangle is stored first. When the window system confirms it, OnConfigure finds it equal
  // to n->rect and queues no Moved or Resized event. The area's request is lowered as well,
  // because a window cannot be resized below its child's request. {10, 20, 10, 20} gives a 1 by 1
  // area.
  void MoveTopLevel(HWND top, const RECT& rect) override {
    Native* n = FindNative(top);
    if (!n) return;
    n->rect = rect;
    int width = std::max<LONG>(1, rect.right - rect.left), height = std::max<LONG>(1, rect.bottom - rect.top);
    gtk_widget_set_size_request(n->area, width, height);
    gtk_window_resize(GTK_WINDOW(n->window), width, height);
    gtk_window_move(GTK_WINDOW(n->window), rect.left, rect.top);
  }

  void SetTitle(HWND top, const std::string& title) override {
    if (Native* n = FindNative(top)) gtk_window_set_title(GTK_WINDOW(n->window), title.c_str());
  }

  void SetEnabled(HWND top, bool enabled) override {
    // Input to a disabled window is dropped by the layer above; the window
    // manager still may close it, which is dropped too.
    (void)top;
    (void)enabled;
  }

  // Queues a redraw of just the dirty rectangle, in area coordinates. OnDraw later paints it from
  // the surface bitmap. An unknown window is ignored.
  void SurfaceChanged(HWND top, const RECT& dirty) override {
    if (Native* n = FindNative(top))
      gtk_widget_queue_draw_area(n->area, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
  }

  // Needs the area's GdkWindow, which exists only once the widget is realized; before that the
  // shape is dropped. A null cursor from an unknown name makes the window fall back to its
  // parent's cursor. The GdkWindow keeps its own reference, so ours is released.
  void SetCursorShape(HWND top, std::uintptr_t shape) override {
    Native* n = FindNative(top);
    if (!n) return;
    GdkWindow* gw = gtk_widget_get_window(n->area);
    if (!gw) return;
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(gw), CursorName(shape));
    gdk_window_set_cursor(gw, cursor);
    if (cursor) g_object_unref(cursor);
  }

  // A null, unknown, unrealized or unviewable window releases any pointer grab instead of setting
  // one, so passing null is how capture ends.
  void SetMouseGrab(HWND top) override {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    if (!seat) return;
    Native* n = FindNative(top);
    GdkWindow* gw = n ? gtk_widget_get_window(n->area) : nullptr;
    if (!gw || !gdk_window_is_viewable(gw)) {
      gdk_seat_ungrab(seat);
      return;
    }
    // Events over the program's own windows still go to them; the layer
    // above sends them on to the capture window.
    gdk_seat_grab(seat, gw, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr);
  }

  // A null or empty picture clears the icon. Otherwise each pixel's RGB, red in bits 16 to 23, is
  // copied into a 3-byte pixbuf with no alpha, so the icon is opaque. An rgb of 0x336699 gives the
  // bytes 0x33, 0x66 and 0x99.
  void SetIcon(HWND top, const Dib* picture) override {
    Native* n = FindNative(top);
    if (!n) return;
    if (!picture || picture->Empty()) {
      gtk_window_set_icon(GTK_WINDOW(n->window), nullptr);
      return;
    }
    int width = picture->Width(), height = picture->Height();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf) return;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t rgb = picture->GetRgb(x, y);
        guchar* p = pixels + y * stride + x * 3;
        p[0] = static_cast<guchar>(rgb >> 16);
        p[1] = static_cast<guchar>(rgb >> 8);
        p[2] = static_cast<guchar>(rgb);
      }
    // The window takes its own reference to the pixbuf, so ours is dropped at once.
    gtk_window_set_icon(GTK_WINDOW(n->window), pixbuf);
    g_object_unref(pixbuf);
  }

  // Dispatches every ready source without blocking, and returns when none is left.
  void Pump() override {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // A deadline already reached returns at once, without dispatching anything. Otherwise a one-shot
  // timer bounds the blocking iteration: with now at 1000 and the deadline at 1500 it fires after
  // 500 ms. Longer waits are clamped to what a guint interval of g_timeout_add is given here.
  void Wait(std::optional<std::uint64_t> deadline) override {
    guint timeout = 0;
    if (deadline) {
      std::uint64_t now = clock_.NowMs();
      if (*deadline <= now) return;
      timeout =
          g_timeout_add(static_cast<guint>(std::min<std::uint64_t>(*deadline - now, 0x7FFFFFFF)), OnDeadline, &timeout);
    }
    // Blocks until a source is ready: input, the deadline, or a wakeup from a post.
    g_main_context_iteration(nullptr, TRUE);
    // If the timer never fired, its id is still set and the source is removed here. If it fired,
    // OnDeadline zeroed the id, so nothing is removed twice.
    if (timeout) g_source_remove(timeout);
  }

  // Makes a Wait blocked in g_main_context_iteration return, as after a post from another thread.
  void Wake() override { g_main_context_wakeup(nullptr); }

  // Uses the primary monitor, or monitor 0 when none is primary. Gives 1024 by 768 when there is
  // no display or monitor.
  SIZE ScreenSize() const override {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return {1024, 768};
    GdkRectangle r;
    gdk_monitor_get_geometry(monitor, &r);
    return {r.width, r.height};
  }

  // The pointer's screen position from the default seat, or (0, 0) when there is no pointer
  // device.
  POINT CursorPos() const override {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return {};
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return {x, y};
  }

  // Moves the pointer on the default screen. Without a pointer device nothing happens.
  void SetCursorPos(POINT screen) override {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer) gdk_device_warp(pointer, gdk_display_get_default_screen(display), screen.x, screen.y);
  }

  // gtk_clipboard_store asks a clipboard manager to keep the text after the program exits. The
  // result is true whatever happens.
  bool SetClipboardText(const std::string& text) override {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), static_cast<gint>(text.size()));
    gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    return true;
  }

  // Runs a nested main loop until the clipboard owner answers. Gives false when the clipboard
  // holds no text; otherwise the GLib string is copied into text and freed.
  bool GetClipboardText(std::string& text) override {
    gchar* got = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!got) return false;
    text = got;
    g_free(got);
    return true;
  }

  // Also waits in a nested main loop for the owner's answer.
  bool ClipboardHasText() override {
    return gtk_clipboard_wait_is_text_available(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  }

  // Null for an unknown handle.
  GtkWindow* Window(HWND top) {
    Native* n = FindNative(top);
    return n ? GTK_WINDOW(n->window) : nullptr;
  }

  // The X id of the GtkWindow itself, not of its drawing area. It is 0 when built without X11,
  // when the window is unknown or not realized, or when GDK runs on another windowing system.
  unsigned long NativeId(HWND top) {
#ifdef GDK_WINDOWING_X11
    Native* n = FindNative(top);
    GdkWindow* gw = n ? gtk_widget_get_window(n->window) : nullptr;
    if (gw && GDK_IS_X11_WINDOW(gw)) return GDK_WINDOW_XID(gw);
#else
    (void)top;
#endif
    return 0;
  }

 private:
  // Null for any handle with no record, null included.
  Native* FindNative(HWND top) {
    auto it = natives_.find(top);
    return it == natives_.end() ? nullptr : it->second.get();
  }

  static gboolean OnDeadline(gpointer data) {
    *static_cast<guint*>(data) = 0;  // removed by returning FALSE
    return G_SOURCE_REMOVE;
  }

  // Wraps the surface bitmap's bits as a cairo image without copying, and paints them at the
  // area's origin. RGB24 ignores each pixel's top byte, and the SOURCE operator replaces the old
  // contents instead of blending. Destroying the wrapper leaves the bits with the Dib. A window
  // with no surface paints nothing, and returning TRUE stops other draw handlers.
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* n = static_cast<Native*>(data);
    BitmapObject* surface = TopLevelSurface(n->hwnd);
    if (!surface) return TRUE;
    Dib& dib = surface->dib;
    cairo_surface_t* image = cairo_image_surface_create_for_data(dib.Bits(), CAIRO_FORMAT_RGB24, dib.Width(),
                                                                 dib.Height(), static_cast<int>(dib.Stride()));
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    return TRUE;
  }

  // Stamps the framework window on the event before queuing it, so each handler fills in only its
  // own fields.
  static void Queue(InputEvent e, Native* n) {
    e.window = n->hwnd;
    QueueInput(e);
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* ev, gpointer data) {
    InputEvent e;
    e.kind = InputKind::MouseMove;
    // Area coordinates, truncated to whole pixels.
    e.pt = {static_cast<LONG>(ev->x), static_cast<LONG>(ev->y)};
    e.modifiers = Modifiers(ev->state);
    Queue(e, static_cast<Native*>(data));
    return TRUE;
  }

  static gboolean OnButton(GtkWidget* widget, GdkEventButton* ev, gpointer data) {
    if (ev->type == GDK_2BUTTON_PRESS || ev->type == GDK_3BUTTON_PRESS) return TRUE;  // double clicks are ours to find
    // Only buttons 1 to 3 are passed on. Any other button is consumed without an event.
    if (ev->button < 1 || ev->button > 3) return TRUE;
    // A press moves the keyboard focus to the drawing area.
    if (ev->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(widget);
    InputEvent e;
    e.kind = ev->type == GDK_BUTTON_PRESS ? InputKind::ButtonDown : InputKind::ButtonUp;
    e.pt = {static_cast<LONG>(ev->x), static_cast<LONG>(ev->y)};
    e.button = static_cast<int>(ev->button);
    e.modifiers = Modifiers(ev->state);
    Queue(e, static_cast<Native*>(data));
    return TRUE;
  }

  // Each scroll event becomes one notch: +1 for up, -1 for down. For smooth scrolling only the
  // sign of delta_y counts, so -0.3 gives +1 and 2.5 gives -1. Left, right and purely horizontal
  // smooth scrolls give 0 and are not queued.
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* ev, gpointer data) {
    InputEvent e;
    e.kind = InputKind::Wheel;
    e.pt = {static_cast<LONG>(ev->x), static_cast<LONG>(ev->y)};
    e.modifiers = Modifiers(ev->state);
    if (ev->direction == GDK_SCROLL_UP)
      e.wheelDelta = 1;
    else if (ev->direction == GDK_SCROLL_DOWN)
      e.wheelDelta = -1;
    else if (ev->direction == GDK_SCROLL_SMOOTH)
      e.wheelDelta = ev->delta_y < 0 ? 1 : ev->delta_y > 0 ? -1 : 0;
    if (e.wheelDelta) Queue(e, static_cast<Native*>(data));
    return TRUE;
  }

  // Returning FALSE lets other handlers see the crossing too.
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* ev, gpointer data) {
    InputEvent e;
    e.kind = InputKind::Leave;
    e.pt = {static_cast<LONG>(ev->x), static_cast<LONG>(ev->y)};
    Queue(e, static_cast<Native*>(data));
    return FALSE;
  }

  // Presses and releases both carry the virtual key and the keyval's Unicode character, which is 0
  // when it has none.
  static gboolean OnKey(GtkWidget*, GdkEventKey* ev, gpointer data) {
    InputEvent e;
    e.kind = ev->type == GDK_KEY_PRESS ? InputKind::KeyDown : InputKind::KeyUp;
    e.vk = VirtualKey(ev->keyval);
    e.ch = gdk_keyval_to_unicode(ev->keyval);
    e.modifiers = Modifiers(ev->state);
    // A key with neither a virtual key nor a character is consumed without an event.
    if (!e.vk) {
      if (!e.ch) return TRUE;
      e.vk = 0xE5;  // a key with no virtual key of its own: its character still arrives
    }
    Queue(e, static_cast<Native*>(data));
    return TRUE;
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    InputEvent e;
    e.kind = InputKind::Close;
    Queue(e, static_cast<Native*>(data));
    return TRUE;  // the window stays until WM_CLOSE decides
  }

  // When the window is realized, its GdkWindow's screen origin replaces the event's x and y, and
  // the event's size completes the rectangle. Only a change from n->rect queues an event: Resized
  // if the width or height differs, otherwise Moved. With n->rect {100, 100, 500, 400}, a
  // configure at (120, 100) of 400 by 300 queues Moved with {120, 100, 520, 400}.
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* ev, gpointer data) {
    auto* n = static_cast<Native*>(data);
    int x = ev->x, y = ev->y;
    if (GdkWindow* gw = gtk_widget_get_window(widget)) gdk_window_get_origin(gw, &x, &y);
    RECT r{x, y, x + ev->width, y + ev->height};
    if (r.left != n->rect.left || r.top != n->rect.top || r.right != n->rect.right || r.bottom != n->rect.bottom) {
      bool sized = r.right - r.left != n->rect.right - n->rect.left || r.bottom - r.top != n->rect.bottom - n->rect.top;
      n->rect = r;
      InputEvent e;
      e.kind = sized ? InputKind::Resized : InputKind::Moved;
      e.rect = r;
      Queue(e, n);
    }
    // Returning FALSE lets GTK go on to handle the configure event itself.
    return FALSE;
  }

  // active is true for focus-in and false for focus-out.
  static gboolean OnFocus(GtkWidget*, GdkEventFocus* ev, gpointer data) {
    InputEvent e;
    e.kind = InputKind::Focus;
    e.active = ev->in != 0;
    Queue(e, static_cast<Native*>(data));
    return FALSE;
  }

  // The time source MessageClock hands out, and the one Wait measures deadlines against.
  SteadyClock clock_;
  // Owns the Native records. Handlers hold raw pointers into them, so an entry is erased only
  // after its window is destroyed.
  std::map<HWND, std::unique_ptr<Native>> natives_;
};

}  // namespace

// gtk_init_check runs once per process; after it succeeds, later calls only make a new backend
// object. On failure the flag stays false, so a later call tries the display again. Null is
// returned, with error set when a pointer is given.
std::unique_ptr<Backend> CreateGtkBackend(std::string* error) {
  static bool initialised = false;
  if (!initialised) {
    if (!gtk_init_check(nullptr, nullptr)) {
      if (error)
        *error =
            "No display could be opened (is DISPLAY set?). Run the program on a desktop, or without one under a "
            "virtual display: xvfb-run quirefold";
      return nullptr;
    }
    initialised = true;
  }
  return std::make_unique<GtkBackend>();
}

// Installs nothing when the backend cannot be made. Otherwise the file and colour dialog hooks are
// pointed at the GTK dialogs after the backend is in place.
bool InstallGtkBackend(std::string* error) {
  std::unique_ptr<Backend> backend = CreateGtkBackend(error);
  if (!backend) return false;
  InstallBackend(std::move(backend));
  SetFileDialogHook(RunGtkFileDialog);
  SetColorDialogHook(RunGtkColorDialog);
  return true;
}

// Null when the current backend is not the GTK one or the window has no record.
GtkWindow* GtkWindowOf(HWND top) {
  auto* gtk = dynamic_cast<GtkBackend*>(&CurrentBackend());
  return gtk ? gtk->Window(top) : nullptr;
}

// Takes the root ancestor of the active window, so a dialog opened from a child window gets that
// child's top-level as its parent. Null when no window is active.
GtkWindow* GtkDialogParent() {
  HWND active = GetActiveWindow();
  return active ? GtkWindowOf(GetAncestor(active, GA_ROOT)) : nullptr;
}

// 0 when the current backend is not the GTK one.
unsigned long GtkNativeWindowId(HWND top) {
  auto* gtk = dynamic_cast<GtkBackend*>(&CurrentBackend());
  return gtk ? gtk->NativeId(top) : 0;
}

}  // namespace qf

/*
 * Runs GTK's colour chooser modally over the active top-level window, with alpha turned off.
 * TColor bytes are converted to and from GdkRGBA fractions.
 */
#include "platform/gtk/GtkColorDialog.h"
#include "platform/gtk/GtkWindows.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace qf {

namespace {

// A channel of 0..1 as a byte, rounded to the nearest.
int Channel(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

}  // namespace

bool RunGtkColorDialog(TColor& color) {
  GtkWidget* dialog = gtk_color_chooser_dialog_new("Color", GtkDialogParent());
  auto* chooser = GTK_COLOR_CHOOSER(dialog);
  gtk_color_chooser_set_use_alpha(chooser, FALSE);
  // TColor keeps red in its low byte.
  const GdkRGBA start{(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0, 1.0};
  gtk_color_chooser_set_rgba(chooser, &start);
  const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  if (confirmed) {
    GdkRGBA chosen{};
    gtk_color_chooser_get_rgba(chooser, &chosen);
    // Channel(0.5) gives lround(127.5) = 128. Red goes back into the low byte.
    color = Channel(chosen.red) | (Channel(chosen.green) << 8) | (Channel(chosen.blue) << 16);
  }
  // Pending events are handled before returning, so the destroyed dialog is processed first.
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return confirmed;
}

}  // namespace qf

#include "platform/gtk/GtkFileDialog.h"
#include "platform/gtk/GtkWindows.h"

#include <gtk/gtk.h>

#include "platform/rtl/FileNames.h"

namespace qf {

namespace {

// GTK's own patterns compare with case; ours do not ("*.pdf" shows A.PDF).
gboolean MatchesEntry(const GtkFileFilterInfo* info, gpointer data) {
  const auto* filter = static_cast<const TFileFilter*>(data);
  return info->display_name && FileFilterMatches(*filter, info->display_name);
}

void AddFilters(GtkFileChooser* chooser, const TFileDialogRequest& request) {
  for (std::size_t i = 0; i < request.Filters.size(); ++i) {
    const TFileFilter& entry = request.Filters[i];
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entry.Description.c_str());
    gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchesEntry, const_cast<TFileFilter*>(&entry),
                               nullptr);
    gtk_file_chooser_add_filter(chooser, filter);
    if (static_cast<int>(i) + 1 == request.FilterIndex) gtk_file_chooser_set_filter(chooser, filter);
  }
}

void SetStart(GtkFileChooser* chooser, const TFileDialogRequest& request) {
  const std::string path = ExtractFilePath(request.FileName);
  const std::string name = ExtractFileName(request.FileName);
  const std::string folder = !path.empty() && DirectoryExists(path) ? path : request.InitialDir;
  if (!folder.empty() && DirectoryExists(folder)) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (name.empty()) return;
  if (request.Save) {
    gtk_file_chooser_set_current_name(chooser, name.c_str());
  } else if (FileExists(request.FileName)) {
    gtk_file_chooser_set_filename(chooser, request.FileName.c_str());
  }
}

// The chooser gives its location field the focus (a typed "/" or "~",
// Ctrl+L) before the field is realized, and takes it away (Enter) after the
// field is gone. GTK hands a key that comes meanwhile to the unrealized
// field: it warns on the standard error stream and the key is lost, so that
// a path typed fast loses its second character. A key press realizes the
// field first and then reaches it; a release (of Ctrl or Enter) has nobody
// to reach and goes no further.
gboolean KeyPressForUnrealizedFocus(GtkWidget* window, GdkEventKey*, gpointer) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  if (focus == nullptr || gtk_widget_get_realized(focus)) return FALSE;
  if (gtk_widget_get_visible(focus) && gtk_widget_get_toplevel(focus) == window) gtk_widget_realize(focus);
  return !gtk_widget_get_realized(focus);
}

gboolean KeyReleaseForUnrealizedFocus(GtkWidget* window, GdkEventKey*, gpointer) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  return focus != nullptr && !gtk_widget_get_realized(focus);
}

}  // namespace

bool RunGtkFileDialog(const TFileDialogRequest& request, std::string& fileName) {
  const bool save = request.Save;
  const std::string title = !request.Title.empty() ? request.Title : save ? "Save As" : "Open";
  // Over the window it was opened from, as that window's dialog: the window
  // manager keeps it on top of it and places it there.
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.c_str(), GtkDialogParent(), save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_show_hidden(chooser, request.Options.Contains(ofForceShowHidden));
  // The overwrite question is asked by the dialog object for every backend.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  AddFilters(chooser, request);
  SetStart(chooser, request);
  g_signal_connect(dialog, "key-press-event", G_CALLBACK(KeyPressForUnrealizedFocus), nullptr);
  g_signal_connect(dialog, "key-release-event", G_CALLBACK(KeyReleaseForUnrealizedFocus), nullptr);
  const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  if (confirmed) {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    if (chosen) fileName = chosen;
    g_free(chosen);
  }
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return confirmed && !fileName.empty();
}

}  // namespace qf

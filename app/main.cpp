// Quirefold Converter: the program entry. It opens the display, then shows
// the wizard until the user closes it.
#include <cstdio>
#include <exception>

#include "app/qfdMain.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/kernel/RunFolder.h"
#include "platform/kernel/TerminationCleanup.h"
#include "platform/user/Backend.h"
#include "platform/vcl/Forms.h"
#include "ui/ZKTClass.h"

int main() {
  // A run that crashed or was killed left its private folder (with what it
  // had converted, the decrypted text of a protected file among it); one
  // that is ended by a signal from now on takes its own down.
  qf::RemoveAbandonedRunFolders();
  qf::InstallTerminationCleanup();
  std::string error;
  if (!qf::InstallGtkBackend(&error)) {
    std::fprintf(stderr,
                 "Quirefold Converter needs a display. Without one, run it under a virtual display: "
                 "xvfb-run quirefold\n");
    return 1;
  }
  int status = 0;
  try {
    qf::TApplication& application = qf::Application();
    application.Initialize();
    application.SetTitle("");
    application.CreateForm<TfmMain>();
    application.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Quirefold Converter: %s\n", e.what());
    status = 1;
  }
  qf::DoneApplication();
  // The control library's own application object holds its timers and the
  // lock file of the running copy: gone before the windowing layer.
  ZKTFinalizeApplication();
  qf::ShutdownWindowing();
  qf::RemoveRunTemporaryFolder();
  return status;
}

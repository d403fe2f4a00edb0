// Quirefold Converter: the program entry. It opens the display, then shows
// the wizard until the user closes it.
#include <cstdio>
#include <exception>

#include "app/qfdMain.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/kernel/Files.h"
#include "platform/user/Backend.h"
#include "platform/vcl/Forms.h"

int main() {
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
  qf::ShutdownWindowing();
  qf::RemoveRunTemporaryFolder();
  return status;
}

// Quirefold Converter: the program entry. It opens the display, then shows
// the main form until the user closes it.
#include <cstdio>
#include <string>

#include "platform/gtk/GtkBackend.h"
#include "platform/user/Backend.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr const char* kProgramTitle = "Quirefold Converter";

}  // namespace

int main() {
  std::string error;
  if (!qf::InstallGtkBackend(&error)) {
    std::fprintf(stderr, "%s needs a display. Without one, run it under a virtual display: xvfb-run quirefold\n",
                 kProgramTitle);
    return 1;
  }
  int status = 0;
  {
    qf::TApplication& application = qf::Application();
    application.Initialize();
    application.SetTitle(kProgramTitle);
    qf::TForm* mainForm = application.CreateForm<qf::TForm>();
    mainForm->SetCaption(kProgramTitle);
    mainForm->SetClientWidth(480);
    mainForm->SetClientHeight(360);
    mainForm->Position = qf::poScreenCenter;
    try {
      application.Run();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", kProgramTitle, e.what());
      status = 1;
    }
  }
  qf::DoneApplication();
  qf::ShutdownWindowing();
  return status;
}

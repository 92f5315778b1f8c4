// The program's entry: the application, the main window, the hidden dialog, the message loop.
#include <iostream>

#include "platform/ApplicationShell.h"
#include "platform/StartupOptions.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
  if (auto status = platform::HandleStartupOptions(argc, argv, std::cout, std::cerr)) return *status;
  platform::Application application(argc, argv);
  // Qt has taken its options out of argv; what is left, nobody knows.
  if (auto status = platform::RefuseLeftoverArguments(argc, argv, std::cerr)) return *status;
  TForm1& form1 = application.CreateForm<TForm1>(application.Errors());
  TForm2& form2 = application.CreateForm<TForm2>(application.Errors());
  form1.Form2 = &form2;
  // The spreadsheet stays open with the user's workbooks; only our reference goes.
  application.AtShutdown([&form1] { form1.ExcelApp.Release(); });
  return application.Run();
}

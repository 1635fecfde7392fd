// Runs the unit tests inside one application object, as the program runs.
#include "TestSupport.h"

#include "app/ClassList.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  trelvix::RegisterTrelvixClasses();
  trelvix::TApplication application;
  application.Initialize();
  application.SetTitle(L"Trelvix tests");
  // Errors reported through the application are collected, not shown.
  application.OnException = [](const std::wstring& message) {
    trelvix::test::ReportedErrors().push_back(message);
  };
  return RUN_ALL_TESTS();
}

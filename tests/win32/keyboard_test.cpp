// The window from the keyboard: Tab follows the form's order on each page, Return clicks the
// focused button (in the output name: Extract), Alt with a button's first letter clicks it,
// F5 lists the folder again; a folder that did not change leaves the list where it was.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win32/window_driver.h"
#include "tests/win32/window_fixture.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"

namespace kavu::win32::test {
namespace {

std::string ControlName(WindowDriver& driver, HWND control) {
  for (const form::Control& spec : form::FrmKavuForm())
    if (driver.window().Find(spec.name) == control) return std::string(spec.name);
  return "?";
}

TEST(WindowKeys, TabFollowsTheFormsOrderOnEachPage) {
  InputFolder work;
  work.Write("IA.ICAMA", Calls(1, 3));
  WindowDriver driver(work.path());
  for (int page = 0; page < 3; ++page) {
    driver.SelectTab(page);
    const std::vector<const form::Control*> order =
        form::TabOrder(form::FrmKavuForm(), form::kPages[page]);
    HWND focus = driver.Find(std::string(order.front()->name));
    std::vector<std::string> walked = {ControlName(driver, focus)};
    for (size_t i = 1; i < order.size(); ++i)
      walked.push_back(ControlName(driver, focus = driver.PressKey(focus, VK_TAB)));
    std::vector<std::string> expected;
    for (const form::Control* stop : order) expected.emplace_back(stop->name);
    EXPECT_EQ(walked, expected) << "page " << page;
  }
}

// Return clicks the focused button; in the output name it clicks Extract.
TEST(WindowKeys, ReturnClicksTheFocusedButton) {
  InputFolder work;
  WindowDriver driver(work.path());
  driver.SetText("txtOF", "");
  driver.PressKey(driver.Find("txtOF"), VK_RETURN);
  ASSERT_EQ(driver.boxes().size(), 1u);
  EXPECT_EQ(driver.boxes()[0].text, "Please Enter a Valid Output File Name");
  EXPECT_EQ(driver.boxes()[0].title, "Data Missing");
  EXPECT_EQ(driver.boxes()[0].icon, "information");
  EXPECT_EQ(GetFocus(), driver.Find("txtOF"));

  driver.SelectTab(1);
  driver.SetText("txtAfile", work.Path("missing.ICAMA"));
  driver.PressKey(driver.Find("Command2"), VK_RETURN);
  ASSERT_EQ(driver.boxes().size(), 2u);  // the analyser's message about the file

  driver.SelectTab(0);
  driver.PressKey(driver.Find("cmdEND"), VK_RETURN);
  EXPECT_EQ(driver.program_ends(), 1);  // Cancel while idle ends the program
}

// Alt with a button's first letter clicks it: Alt+E Extract, Alt+A Analyse.
TEST(WindowKeys, AltAcceleratorsClickTheirButtons) {
  InputFolder work;
  WindowDriver driver(work.path());
  driver.SetText("txtOF", "");
  SetFocus(driver.Find("Drive1"));
  MSG alt_e{driver.Find("Drive1"), WM_SYSCHAR, 'e', static_cast<LPARAM>(1) << 29, 0, {}};
  driver.window().Dispatch(alt_e);
  driver.window().PumpMessages();
  ASSERT_EQ(driver.boxes().size(), 1u);
  EXPECT_EQ(driver.boxes()[0].text, "Please Enter a Valid Output File Name");

  driver.SelectTab(1);
  driver.SetText("txtAfile", "");
  SetFocus(driver.Find("txtAfile"));
  MSG alt_a{driver.Find("txtAfile"), WM_SYSCHAR, 'a', static_cast<LPARAM>(1) << 29, 0, {}};
  driver.window().Dispatch(alt_a);
  driver.window().PumpMessages();
  EXPECT_EQ(driver.boxes().size(), 2u);  // the analyser's message about an empty name
}

// F5 lists the folder again: a file made since shows, the selection stays.
TEST(WindowKeys, F5ListsTheFolderAgain) {
  InputFolder work;
  work.Write("a.ICAMA", Calls(1, 1));
  WindowDriver driver(work.path());
  driver.SelectFiles({"a.ICAMA"});
  work.Write("b.ICAMA", Calls(1, 1));
  EXPECT_EQ(driver.window().files().names(), std::vector<std::string>{"a.ICAMA"});
  driver.PressKey(driver.Find("File1"), VK_F5);
  EXPECT_EQ(driver.window().files().names(), (std::vector<std::string>{"a.ICAMA", "b.ICAMA"}));
  EXPECT_EQ(driver.window().files().SelectedFileNames(), std::vector<std::string>{"a.ICAMA"});
}

// A folder whose files did not change is not shown again: after F5 and after a run whose
// output lies elsewhere, the list keeps its scroll position and its selection.
TEST(WindowKeys, AnUnchangedFolderKeepsItsScrollPosition) {
  InputFolder work;
  const std::string folder = work.MakeFolder("in");
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    names.push_back("IA" + std::to_string(100 + i) + ".ICAMA");
    work.Write("in\\" + names.back(), Calls(1, 1));
  }
  WindowDriver driver(folder);
  driver.SelectFiles({names[40]});
  HWND list = driver.Find("File1");
  SendMessageW(list, LB_SETTOPINDEX, 30, 0);
  driver.PressKey(list, VK_F5);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 30);
  driver.SetText("txtOF", work.Path("out.txt"));
  driver.Click("cmdGO");
  ASSERT_EQ(driver.boxes().size(), 1u);
  EXPECT_EQ(driver.boxes()[0].title, "Extraction Completed");
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 30);
  EXPECT_EQ(driver.window().files().SelectedFileNames(), std::vector<std::string>{names[40]});
}

}  // namespace
}  // namespace kavu::win32::test

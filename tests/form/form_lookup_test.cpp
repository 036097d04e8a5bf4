// The lookups the windows build with: a control's box on its page through the groups it
// sits in, the page it is on, twips at a display's density, and the default output name.
#include <gtest/gtest.h>

#include "ui/form/drive_message.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"

namespace kavu::form {
namespace {

const Control& Named(std::string_view name) {
  const Control* control = FindControl(FrmKavuForm(), name);
  EXPECT_NE(control, nullptr) << name;
  return *control;
}

TEST(FormLookup, BoxOnPageAddsTheGroupsAControlSitsIn) {
  struct Case {
    std::string_view name;
    Box expected;
  };
  const Case cases[] = {
      {"Drive1", {120 + 50 + 135, 480 + 0 + 360, 2385, 330}},   // tryCDR, Frame2
      {"txtOF", {120 + 0 + 1800, 480 + 3360 + 165, 3240, 330}},  // tryCDR, Frame3
      {"cmdGO", {2640, 5200, 1335, 375}},                        // on the page itself
      {"Image1", {1080 + 165, 1680 + 165, 1680, 1680}},          // Frame10
      {"SSTab1", {0, 120, 8505, 5745}},                          // on no page
  };
  for (const Case& c : cases) {
    const Box box = BoxOnPage(FrmKavuForm(), Named(c.name));
    EXPECT_EQ(box.left, c.expected.left) << c.name;
    EXPECT_EQ(box.top, c.expected.top) << c.name;
    EXPECT_EQ(box.width, c.expected.width) << c.name;
    EXPECT_EQ(box.height, c.expected.height) << c.name;
  }
}

TEST(FormLookup, PageOfFollowsTheParents) {
  const auto form = FrmKavuForm();
  EXPECT_EQ(PageOf(form, Named("chkOpt_0"))->name, kExtractorPage);
  EXPECT_EQ(PageOf(form, Named("lblRpt_9"))->name, kAnalyserPage);
  EXPECT_EQ(PageOf(form, Named("tabAbout"))->name, kAboutPage);
  EXPECT_EQ(PageOf(form, Named("SSTab1")), nullptr);
  EXPECT_EQ(PageOf(form, Named("frmKavu")), nullptr);
  EXPECT_EQ(FindControl(form, "nothing"), nullptr);
  EXPECT_EQ(ChildrenOf(form, "Frame3").size(), 2u);
}

TEST(FormLookup, TwipsToPixelsScalesWithTheDisplay) {
  struct Case {
    int twips, dpi, pixels;
  };
  const Case cases[] = {
      {1440, 96, 96}, {15, 96, 1}, {8505, 96, 567}, {8505, 144, 851}, {8505, 192, 1134},
      {7, 96, 0},     {8, 96, 1},  {0, 120, 0},     {-15, 96, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
}

TEST(FormLookup, DefaultOutputName) {
#ifdef _WIN32
  EXPECT_EQ(DefaultOutputName("C:\\Users\\x"), "C:\\kavu.txt");
#else
  EXPECT_EQ(DefaultOutputName("/home/x"), "/home/x/kavu.txt");
  EXPECT_EQ(DefaultOutputName("/"), "/kavu.txt");
#endif
}

// Capitals for a drive letter alone: a mount path of another case names no folder.
TEST(FormLookup, DriveNotAccessibleMessage) {
  struct Case {
    std::string_view drive, message;
  };
  const Case cases[] = {
      {"c:\\", "Drive C:\\ is Not Accessible"},
      {"D:\\", "Drive D:\\ is Not Accessible"},
      {"/media/usb Stick", "Drive /media/usb Stick is Not Accessible"},
      {"/", "Drive / is Not Accessible"},
      {"\xc3\xa7:\\", "Drive \xc3\xa7:\\ is Not Accessible"},  // not a drive letter
  };
  for (const Case& c : cases) EXPECT_EQ(DriveNotAccessibleMessage(c.drive), c.message) << c.drive;
}

}  // namespace
}  // namespace kavu::form

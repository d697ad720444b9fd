// About… on the configure sheet shows the About window over the sheet.
#include "tests/ZarpySaver/classes/SettingsSheetTestSupport.h"

#include "ZarpySaver/classes/SboutWoller.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

TEST_F(SaverSettingsWollerTest, aboutShowsTheAboutWindowOverTheSheet) {
    open("Speckle");
    ASSERT_TRUE(gtktest::clickWidget(voller_->aboutButton()->gtkWidget()));
    auto about = std::dynamic_pointer_cast<SboutWindow>(sheet_->attachedSheet());
    ASSERT_TRUE(about);
    EXPECT_EQ(voller_->sboutWoller()->window(), about);
    EXPECT_EQ(about->styleMask(), 11u);
    EXPECT_FALSE(ended_);
    sheet_->endSheet(about, ns::ModalResponse::cancel);
    gtktest::settle();
}

}  // namespace
}  // namespace saver

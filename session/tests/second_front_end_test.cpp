// A front end other than the window, in a few lines: load a settings file into the model and run
// "Update" through the session. It must send exactly the frames the shared fixture names, as the
// window does for the same settings.

#include <gtest/gtest.h>

#include "session/reader_session.h"
#include "session/settings_file_io.h"
#include "testsupport/session_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

TEST(SecondFrontEndTest, ASettingsFileSentThroughTheSessionGivesTheFixtureFrames) {
  testsupport::TempFolder folder;
  const auto path =
      folder.Write("sample.map", FormatSettingsFile(testsupport::SampleUpdateSettings()));
  testsupport::SessionRig rig;

  ReaderSettings settings = StartupSettings();
  ASSERT_FALSE(LoadSettingsFile(path, settings).stop.has_value());
  ASSERT_EQ(rig.Connect().result, ConnectResult::Found);
  const UpdateOutcome outcome = rig.session.Update(settings);

  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_EQ(rig.SentReports(), testsupport::SampleUpdateFrames());
}

}  // namespace
}  // namespace session

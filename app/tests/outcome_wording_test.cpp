/*
 * Checks the sentences shown to the operator after the program has talked to the reader. Each test
 * fills in an outcome struct by hand, with no reader or window, passes it to a describing function
 * and compares the text, and often the warning flag, with what is expected. Several tests start
 * from a complete success and spoil a few fields, so a changed sentence can be traced to those
 * fields. Where a result is optional, an empty one means the step gave no result, and a SendResult
 * says how the step ended. Nearly all texts are compared whole, so a change of wording or
 * punctuation has to be made here too.
 */
#include "app/outcome_wording.h"

#include "app/tests/access_advice_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace app {
namespace {

using protocol::SendResult;

// The ending of update messages where reattaching the reader is the remedy. It has no leading
// space, so the text put in front of it must end with one.
const std::string kReaderAdvice =
    "Attach the reader, press \"Refresh\" and press \"Update\" again.";

// The baseline for the update tests. Language, card texts and decode must all be set, because an
// empty result is reported as not written. 131 is the report length the commands need, so length
// plays no part unless a test lowers it.
session::UpdateOutcome AllSent() {
  session::UpdateOutcome outcome;
  outcome.language = SendResult::Sent;
  outcome.cardTexts.fill(SendResult::Sent);
  outcome.decode = SendResult::Sent;
  outcome.featureReportLength = 131;
  return outcome;
}

TEST(UpdateWordingTest, NamesEverySettingThatWasNotWritten) {
  session::UpdateOutcome outcome = AllSent();
  // Positions in cardTexts decide the names: 0 is the package prefix and 3 the track 1 suffix. The
  // message lists the card texts by index and puts the decode settings last.
  outcome.cardTexts[0] = SendResult::Refused;
  outcome.cardTexts[3] = SendResult::Refused;
  outcome.decode = SendResult::Refused;
  const OutcomeText text = DescribeUpdate(outcome);
  EXPECT_EQ(text.infoText,
            "Not written: package prefix, track 1 suffix, decode settings. " + kReaderAdvice);
  EXPECT_TRUE(text.warning);
}

TEST(UpdateWordingTest, ShowsTheFixedMessageOnlyWhenEverythingWasWritten) {
  EXPECT_EQ(DescribeUpdate(AllSent()).infoText, "MSR Updated.");
  EXPECT_FALSE(DescribeUpdate(AllSent()).warning);

  // A step without a result must not pass for success, even though nothing was refused. Only the
  // absence of the success text is checked here; other tests pin the exact wording for missing
  // steps.
  session::UpdateOutcome noDecode = AllSent();
  noDecode.decode.reset();
  EXPECT_NE(DescribeUpdate(noDecode).infoText, "MSR Updated.");
}

// The reader is lost at card text 11, so text 12 and the decode settings have no result. All three
// are named alike, since none reached the reader. The sentence about not finding the reader again
// goes with readerLost, which the test must set beside the ReaderLost result.
TEST(UpdateWordingTest, ALostReaderNamesWhatWasNotWrittenAndSaysToRefresh) {
  session::UpdateOutcome outcome = AllSent();
  outcome.cardTexts[11] = SendResult::ReaderLost;
  outcome.cardTexts[12].reset();
  outcome.decode.reset();
  outcome.readerLost = true;
  const OutcomeText text = DescribeUpdate(outcome);
  EXPECT_EQ(
      text.infoText,
      "Not written: track 2 error message, track 3 error message, decode settings. The reader "
      "could not be found again. " +
          kReaderAdvice);
  EXPECT_TRUE(text.warning);
}

// An empty language result stands for a key code file that could not be used. If that is the only
// gap, the advice is about the file and warning stays false.
TEST(UpdateWordingTest, AnInvalidKeyCodeFileAloneNeedsNoSecondBox) {
  session::UpdateOutcome outcome = AllSent();
  outcome.language.reset();
  const OutcomeText alone = DescribeUpdate(outcome);
  EXPECT_EQ(
      alone.infoText,
      "Not written: language table. Choose a valid key code file and press \"Update\" again.");
  EXPECT_FALSE(alone.warning);

  // The same outcome is reused, so the language table is still missing. One refused card text is
  // enough to replace the file advice with the reader advice and to turn the warning on.
  outcome.cardTexts[1] = SendResult::Refused;
  const OutcomeText withRefusal = DescribeUpdate(outcome);
  EXPECT_EQ(withRefusal.infoText, "Not written: language table, package suffix. " + kReaderAdvice);
  EXPECT_TRUE(withRefusal.warning);
}

// A length of 0 gets its own sentence instead of being called 0 bytes long. The full wording is
// pinned here, so later tests can build their expected texts by calling ReportTooShortMessage.
TEST(UpdateWordingTest, TellsWhyReportsThatAreTooShortCannotCarryTheFrames) {
  EXPECT_EQ(ReportTooShortMessage(64),
            "The reader's feature reports are 64 bytes long, but its commands need 131 bytes. "
            "Attach a reader of the supported model and press \"Refresh\".");
  EXPECT_EQ(ReportTooShortMessage(0),
            "The reader reports no feature report length, so no command can be sent to it. "
            "Attach a reader of the supported model and press \"Refresh\".");

  session::UpdateOutcome outcome = AllSent();
  outcome.language = SendResult::ReportTooShort;
  outcome.featureReportLength = 64;
  EXPECT_EQ(DescribeUpdate(outcome).infoText,
            "Not written: language table. " + ReportTooShortMessage(64));

  // The length is still 64 from the step above, yet the text quotes no number: BufferTooShort
  // means the length changed since the reader was found, so the advice is to refresh and not to
  // change the reader.
  outcome.language = SendResult::BufferTooShort;
  EXPECT_EQ(DescribeUpdate(outcome).infoText,
            "Not written: language table. The reader's feature report length changed since it "
            "was found. Press \"Refresh\" and press \"Update\" again.");
}

// One row of the language table below. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores, as GoogleTest requires.
struct LanguageCase {
  const char* name;
  SendResult result;
  std::uint16_t featureReportLength;
  const char* infoText;
  bool warning;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) {
  *out << c.name;
}

class LanguageWordingTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageWordingTest, SaysWhetherTheTableWasWritten) {
  const LanguageCase& c = GetParam();
  session::LanguageOutcome outcome;
  outcome.language = c.result;
  outcome.featureReportLength = c.featureReportLength;
  // The flag is derived from the result, so a row cannot hold a lost result without the flag that
  // goes with it.
  outcome.readerLost = c.result == SendResult::ReaderLost;
  const OutcomeText text = DescribeLanguageDownload(outcome);
  EXPECT_EQ(text.infoText, c.infoText);
  EXPECT_EQ(text.warning, c.warning);
}

// Each row runs as a test of its own, so one failing row does not hide the others. The lambda
// turns the row's name into the suffix, as in
// Cases/LanguageWordingTest.SaysWhetherTheTableWasWritten/ShortReports.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageWordingTest,
    ::testing::Values(
        LanguageCase{"Sent", SendResult::Sent, 131, "Language updated.", false},
        LanguageCase{"Refused", SendResult::Refused, 131,
                     "Not written: language table. Attach the reader, press \"Refresh\" and press "
                     "\"Update\" again.",
                     true},
        LanguageCase{"ReaderLost", SendResult::ReaderLost, 131,
                     "Not written: language table. The reader could not be found again. Attach "
                     "the reader, press \"Refresh\" and press \"Update\" again.",
                     true},
        LanguageCase{"ShortReports", SendResult::ReportTooShort, 64,
                     "Not written: language table. The reader's feature reports are 64 bytes long, "
                     "but its commands need 131 bytes. Attach a reader of the supported model and "
                     "press \"Refresh\".",
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// The read-back counterpart of AllSent. The loop variable must be a reference, since with a copy
// the results inside the outcome would stay as they were.
session::ReadBackOutcome CompleteReadBack() {
  session::ReadBackOutcome outcome;
  for (session::StoreReadOutcome& read : outcome.reads) read.result = SendResult::Sent;
  outcome.featureReportLength = 131;
  return outcome;
}

// Follows the advice in each incomplete read-back expected here, hence the leading space.
const std::string kReadBackNote =
    " The data can be written back only after a read-back that receives every report.";

TEST(ReadBackWordingTest, DataUpdatedOnlyWhenEveryReadArrived) {
  EXPECT_EQ(DescribeReadBack(CompleteReadBack()).infoText, "Data updated.");
  EXPECT_FALSE(DescribeReadBack(CompleteReadBack()).warning);

  session::ReadBackOutcome outcome = CompleteReadBack();
  outcome.reads[0].result = SendResult::Refused;
  const OutcomeText text = DescribeReadBack(outcome);
  EXPECT_EQ(text.infoText,
            "Not read: lower-layer key texts. Attach the reader, press \"Refresh\" and read the "
            "programmed data again." +
                kReadBackNote);
  EXPECT_TRUE(text.warning);
}

// Positions 1 to 4 fail in three ways: refused, lost, and without a result. The list does not tell
// them apart; the reason comes once, after it. Position 0 arrived and is therefore not named.
TEST(ReadBackWordingTest, NamesEveryReadThatDidNotArriveAndWhy) {
  session::ReadBackOutcome outcome = CompleteReadBack();
  outcome.reads[1].result = SendResult::Refused;
  outcome.reads[2].result = SendResult::ReaderLost;
  outcome.reads[3].result.reset();
  outcome.reads[4].result.reset();
  outcome.readerLost = true;
  EXPECT_EQ(DescribeReadBack(outcome).infoText,
            "Not read: upper-layer key texts, language table, card texts, decode settings. The "
            "reader could not be found again. Attach the reader, press \"Refresh\" and read the "
            "programmed data again." +
                kReadBackNote);

  // Starts from a bare outcome, as no read succeeds. The last read has no result but is still
  // listed, and the length explanation for 64 bytes appears once and takes the place of the advice
  // to reattach.
  session::ReadBackOutcome shortReports;
  for (session::StoreReadOutcome& read : shortReports.reads) {
    read.result = SendResult::ReportTooShort;
  }
  shortReports.reads[4].result.reset();
  shortReports.featureReportLength = 64;
  EXPECT_EQ(DescribeReadBack(shortReports).infoText,
            "Not read: lower-layer key texts, upper-layer key texts, language table, card texts, "
            "decode settings. " +
                ReportTooShortMessage(64) + kReadBackNote);
}

// One row of the write-back table. It has no warning column, because the test works that out from
// the result.
struct ResendCase {
  const char* name;
  session::RequestResult result;
  int written;
  std::uint16_t featureReportLength;
  const char* infoText;
};

void PrintTo(const ResendCase& c, std::ostream* out) {
  *out << c.name;
}

class ResendWordingTest : public ::testing::TestWithParam<ResendCase> {};

TEST_P(ResendWordingTest, SaysHowMuchWasWritten) {
  const ResendCase& c = GetParam();
  session::ResendOutcome outcome;
  outcome.result = c.result;
  outcome.written = c.written;
  outcome.featureReportLength = c.featureReportLength;
  const OutcomeText text = DescribeResend(outcome);
  EXPECT_EQ(text.infoText, c.infoText);
  // Anything but Sent must warn, so a new row needs no flag of its own.
  EXPECT_EQ(text.warning, c.result != SendResult::Sent);
}

// The count separates the two refusals. With 29 of 53 written the reader may hold mixed data and
// the text says so; with 0 written nothing was changed. In the last row 200 bytes exceed the 132
// kept of each report, so the data cannot go back at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResendWordingTest,
    ::testing::Values(
        ResendCase{"AllWritten", SendResult::Sent, 53, 131, "Data updated."},
        ResendCase{"RefusedPartWay", SendResult::Refused, 29, 131,
                   "Written: 29 of the 53 stored reports. The reader may now hold a mix of its "
                   "earlier data and the data read back. Attach the reader, press \"Refresh\" and "
                   "write the data back again."},
        ResendCase{"FirstRefused", SendResult::Refused, 0, 131,
                   "Nothing written: the reader refused the first of the 53 stored reports. Attach "
                   "the reader, press \"Refresh\" and write the data back again."},
        ResendCase{"ReportsTooLong", SendResult::ReportTooLong, 0, 200,
                   "Nothing written. The reader's feature reports are 200 bytes long, longer than "
                   "the 132 bytes kept of each report read back, so the data cannot be written "
                   "back to it. Attach a reader of the supported model and press \"Refresh\"."}),
    [](const auto& info) { return std::string(info.param.name); });

// With no layer requested there is nothing that could have failed, so the success text is right.
// Later, only the upper layer is changed to Refused, and the lower one, still Sent, is not named.
TEST(KeysWordingTest, KeyboardUpdatedWhenNothingRequestedWasRefused) {
  session::KeysOutcome none;
  EXPECT_EQ(DescribeKeys(none).infoText, "Keyboard updated.");

  session::KeysOutcome both;
  both.key = 5;
  both.upperRequested = both.lowerRequested = true;
  both.upper = both.lower = SendResult::Sent;
  EXPECT_EQ(DescribeKeys(both).infoText, "Keyboard updated.");
  EXPECT_FALSE(DescribeKeys(both).warning);

  both.upper = SendResult::Refused;
  EXPECT_EQ(DescribeKeys(both).infoText,
            "Not written: upper layer of key 5. Attach the reader, press \"Refresh\" and program "
            "the key again.");
  EXPECT_TRUE(DescribeKeys(both).warning);
}

// The lower layer has no result but was requested, so it counts as not written. The requested
// flags are what separate this from a layer nobody asked for.
TEST(KeysWordingTest, ALostReaderNamesTheLayerNotAttempted) {
  session::KeysOutcome outcome;
  outcome.key = 127;
  outcome.upperRequested = outcome.lowerRequested = true;
  outcome.upper = SendResult::ReaderLost;
  outcome.readerLost = true;
  EXPECT_EQ(DescribeKeys(outcome).infoText,
            "Not written: upper layer of key 127, lower layer of key 127. The reader could not be "
            "found again. Attach the reader, press \"Refresh\" and program the key again.");

  // The out-of-range flag alone selects this text; no layer is requested and no result is set.
  session::KeysOutcome outside;
  outside.key = 200;
  outside.keyOutOfRange = true;
  EXPECT_EQ(DescribeKeys(outside).infoText,
            "Key number 200 is not on the keypad, which has keys 0 to 127. Nothing was written.");
}

// Success gives an empty text here; the sentence for a command carried out comes from
// DescribeDisplayDone. A command has up to two stages, request and answer, and a refused answer
// after a sent request adds the remark that the reader gave no answer.
TEST(DisplayWordingTest, NothingWhenCarriedOutAndTheCommandOtherwise) {
  session::DisplayOutcome done;
  done.request = SendResult::Sent;
  EXPECT_EQ(DescribeDisplay(done).infoText, "");
  EXPECT_FALSE(DescribeDisplay(done).warning);

  session::DisplayOutcome refused;
  refused.action = protocol::DisplayAction::SetCursor;
  refused.request = SendResult::Refused;
  EXPECT_EQ(DescribeDisplay(refused).infoText,
            "Display command not carried out: set the cursor position. Attach the reader, press "
            "\"Refresh\" and send the display command again.");
  EXPECT_TRUE(DescribeDisplay(refused).warning);

  session::DisplayOutcome noAnswer;
  noAnswer.action = protocol::DisplayAction::ReadText;
  noAnswer.request = SendResult::Sent;
  noAnswer.answer = SendResult::Refused;
  EXPECT_EQ(DescribeDisplay(noAnswer).infoText,
            "Display command not carried out: read the displayed text (the reader gave no answer). "
            "Attach the reader, press \"Refresh\" and send the display command again.");

  // Unlike ReportTooShortMessage, this text names no needed length and also offers shortening the
  // text as a remedy.
  session::DisplayOutcome tooShort;
  tooShort.action = protocol::DisplayAction::WriteText;
  tooShort.request = SendResult::ReportTooShort;
  tooShort.featureReportLength = 64;
  EXPECT_EQ(DescribeDisplay(tooShort).infoText,
            "Display command not carried out: write the text. The reader's feature reports are 64 "
            "bytes long, too short for this command. Shorten the text, or attach a reader of the "
            "supported model and press \"Refresh\".");
}

// With refusedWhileAttached set, a refusal no longer leads to advice about reattaching. The advice
// then depends on the action: a position on the display, the text, or whether the reader has a
// display.
TEST(DisplayWordingTest, ARefusalWhileAttachedAdvisesOnTheRequestNotTheConnection) {
  struct Case {
    protocol::DisplayAction action;
    bool answerRefused;
    std::string text;
  };
  const Case cases[] = {
      {protocol::DisplayAction::SetCursor, false,
       "Display command not carried out: set the cursor position. The reader is attached but "
       "refused it: the display has rows 0 and 1 and columns 0 to 19. Enter a position on the "
       "display and send the display command again."},
      {protocol::DisplayAction::WriteText, false,
       "Display command not carried out: write the text. The reader is attached but refused it. "
       "Check the text (the display shows two rows of 20 characters) and send the display "
       "command again."},
      {protocol::DisplayAction::ReadText, true,
       "Display command not carried out: read the displayed text (the reader gave no answer). "
       "The reader is attached but refused it; it may have no character display. Send the "
       "display command again; if it is refused again, use a reader with a display."},
  };
  for (const Case& c : cases) {
    session::DisplayOutcome outcome;
    outcome.action = c.action;
    // A row with answerRefused fails at the second stage: the request is Sent and the answer
    // Refused. The other rows fail at the request and leave the answer unset.
    outcome.request = c.answerRefused ? SendResult::Sent : SendResult::Refused;
    if (c.answerRefused) outcome.answer = SendResult::Refused;
    outcome.refusedWhileAttached = true;
    EXPECT_EQ(DescribeDisplay(outcome).infoText, c.text);
    EXPECT_TRUE(DescribeDisplay(outcome).warning);
  }
  // Takes the command and not an outcome, because the wording depends on its argument:
  // Backlight(1) reads as on, Backlight(0) as off.
  EXPECT_EQ(DescribeDisplayDone(protocol::DisplayCommand::Backlight(1)),
            "Display command carried out: switch the backlight on.");
  EXPECT_EQ(DescribeDisplayDone(protocol::DisplayCommand::Backlight(0)),
            "Display command carried out: switch the backlight off.");
  EXPECT_EQ(DescribeDisplayDone(protocol::DisplayCommand::Clear()),
            "Display command carried out: clear the screen.");
}

TEST(InaccessibleReaderWordingTest, NamesTheNodeWhyAndTheFix) {
  using hidhost::NodeAccess;
  using readerlink::AccessProblem;
  const std::string advice = apptest::kAccessAdviceText;
  struct Case {
    AccessProblem problem;
    std::optional<NodeAccess> nodeAccess;
    std::string text;
  };
  // Five combinations lead to three texts. No access means the user may not open the node. A
  // refused write, or a refused open on a read-only node, means reading only. If the node is
  // readable and writable, or its access is unknown, permissions do not explain the refused open,
  // so the text suggests closing other programs or replugging and leaves out the access advice.
  const Case cases[] = {
      {AccessProblem::OpenRefused, NodeAccess::None,
       "The card reader is attached (/dev/hidraw3), but this user may not open it." + advice},
      {AccessProblem::WriteRefused, std::nullopt,
       "The card reader is attached (/dev/hidraw3), but this user may only read it, and "
       "configuring it needs writing." +
           advice},
      {AccessProblem::OpenRefused, NodeAccess::ReadOnly,
       "The card reader is attached (/dev/hidraw3), but this user may only read it, and "
       "configuring it needs writing." +
           advice},
      {AccessProblem::OpenRefused, NodeAccess::ReadWrite,
       "The card reader is attached (/dev/hidraw3), but it could not be opened. Close any program "
       "that holds it, or unplug the reader, plug it in again and press \"Refresh\"."},
      {AccessProblem::OpenRefused, std::nullopt,
       "The card reader is attached (/dev/hidraw3), but it could not be opened. Close any program "
       "that holds it, or unplug the reader, plug it in again and press \"Refresh\"."},
  };
  for (const Case& c : cases) {
    // The path must match the one written into the expected texts above.
    const readerlink::InaccessibleReader reader{"/dev/hidraw3", c.problem, c.nodeAccess};
    EXPECT_EQ(InaccessibleReaderMessage(reader), c.text);
  }
}

}  // namespace
}  // namespace app

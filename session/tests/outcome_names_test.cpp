#include "session/outcome_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace session {
namespace {

using protocol::SendResult;

TEST(OutcomeNamesTest, TheStoreTableFollowsTheReadOrder) {
  ASSERT_EQ(ReadStoreTable().size(), protocol::kReadStores.size());
  for (std::size_t i = 0; i < protocol::kReadStores.size(); ++i) {
    EXPECT_EQ(ReadStoreTable()[i].store, protocol::kReadStores[i]);
    // Compares addresses, so the lookup must return the table's own entry and not an equal copy.
    EXPECT_EQ(&ReadStoreOf(protocol::kReadStores[i]), &ReadStoreTable()[i]);
  }
}

TEST(OutcomeNamesTest, EveryDisplayActionHasItsOwnNames) {
  // Sets drop duplicates, so two actions sharing a task or name leave a set smaller than the
  // table. A table entry for an action not listed here also makes the sizes differ.
  std::set<std::string_view> tasks;
  std::set<std::string_view> names;
  for (const protocol::DisplayAction action :
       {protocol::DisplayAction::Clear, protocol::DisplayAction::SetCursor,
        protocol::DisplayAction::WriteText, protocol::DisplayAction::ReadCursor,
        protocol::DisplayAction::ReadText, protocol::DisplayAction::Backlight}) {
    const DisplayActionEntry& entry = DisplayActionOf(action);
    EXPECT_EQ(entry.action, action);
    tasks.insert(entry.task);
    names.insert(entry.name);
  }
  EXPECT_EQ(tasks.size(), DisplayActionTable().size());
  EXPECT_EQ(names.size(), DisplayActionTable().size());
}

// The results stand in request order, with an empty one for a request that was not attempted. The
// culprit is an index from 0, or empty when no request failed.
struct FailureCase {
  const char* name;
  std::vector<RequestResult> results;
  std::optional<std::size_t> culprit;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class MostFundamentalFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MostFundamentalFailureTest, NamesTheRequestThatExplainsMost) {
  EXPECT_EQ(MostFundamentalFailure(GetParam().results), GetParam().culprit);
}

// The cases fix the ranking from weakest to strongest: Refused, SetupFailed, ReaderLost,
// BufferTooShort, then reports that do not fit. Rank goes before position, so Refused followed by
// SetupFailed gives 1. Among equals the first wins: ReportTooShort at 1 is chosen over
// NoReportLength at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MostFundamentalFailureTest,
    ::testing::Values(
        FailureCase{"NoRequests", {}, std::nullopt},
        FailureCase{"SentOrNotAttempted", {SendResult::Sent, std::nullopt}, std::nullopt},
        FailureCase{"SetupFailedBeforeRefused", {SendResult::Refused, SendResult::SetupFailed}, 1},
        FailureCase{"ReaderLostBeforeSetupFailed",
                    {SendResult::SetupFailed, std::nullopt, SendResult::ReaderLost},
                    2},
        FailureCase{"ChangedLengthBeforeReaderLost",
                    {SendResult::ReaderLost, SendResult::BufferTooShort},
                    1},
        FailureCase{"UnfitReportsBeforeChangedLength",
                    {SendResult::BufferTooShort, SendResult::ReportTooLong},
                    1},
        FailureCase{"FirstOfEqualRank",
                    {SendResult::Refused, SendResult::ReportTooShort, SendResult::NoReportLength},
                    1},
        FailureCase{"FirstOfTheSameFailure",
                    {SendResult::Sent, SendResult::Refused, SendResult::Refused},
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

struct AccessCase {
  const char* name;
  readerlink::AccessProblem problem;
  std::optional<hidhost::NodeAccess> nodeAccess;
  std::string_view clause;
  bool lacksAccess;
  std::optional<hidhost::SystemReason> openError = std::nullopt;
};

void PrintTo(const AccessCase& c, std::ostream* out) {
  *out << c.name;
}

class InaccessibleReasonTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(InaccessibleReasonTest, SaysWhyTheReaderCannotBeUsed) {
  const AccessCase& c = GetParam();
  const InaccessibleReason reason =
      ReasonOf({"/dev/hidraw3", c.problem, c.nodeAccess, c.openError});
  EXPECT_EQ(reason.clause, c.clause);
  EXPECT_EQ(reason.lacksAccess, c.lacksAccess);
}

// Shared by two cases, because a refused write and a node that is read-only to the user come to
// the same explanation.
constexpr std::string_view kReadOnly =
    "this user may only read it, and configuring it needs writing.";

INSTANTIATE_TEST_SUITE_P(
    Cases, InaccessibleReasonTest,
    ::testing::Values(
        AccessCase{"WriteRefused", readerlink::AccessProblem::WriteRefused, std::nullopt, kReadOnly,
                   true},
        AccessCase{"ReadOnlyNode", readerlink::AccessProblem::OpenRefused,
                   hidhost::NodeAccess::ReadOnly, kReadOnly, true},
        AccessCase{"NoAccess", readerlink::AccessProblem::OpenRefused, hidhost::NodeAccess::None,
                   "this user may not open it.", true},
        AccessCase{"HeldElsewhere", readerlink::AccessProblem::OpenRefused,
                   hidhost::NodeAccess::ReadWrite,
                   "it could not be opened. Close any program that holds it, or ", false},
        AccessCase{"AccessUnknown", readerlink::AccessProblem::OpenRefused, std::nullopt,
                   "it could not be opened. Close any program that holds it, or ", false},
        // The system's reason belongs to the open that failed for another cause than rights.
        AccessCase{"HeldElsewhereWithTheSystemsReason", readerlink::AccessProblem::OpenRefused,
                   hidhost::NodeAccess::ReadWrite,
                   "it could not be opened (Device or resource busy, error 16). Close any "
                   "program that holds it, or ",
                   false, hidhost::SystemReason{16, "Device or resource busy"}},
        AccessCase{"AccessUnknownWithANumberAlone", readerlink::AccessProblem::OpenRefused,
                   std::nullopt,
                   "it could not be opened (error 32). Close any program that holds it, or ", false,
                   hidhost::SystemReason{32, ""}},
        AccessCase{"NoAccessWithTheSystemsReason", readerlink::AccessProblem::OpenRefused,
                   hidhost::NodeAccess::None, "this user may not open it.", true,
                   hidhost::SystemReason{13, "Permission denied"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace session

/*
 * Tests for splitting the gate's byte stream into frames that start at '#' and end at '!'.
 * ExtractFrame returns the first frame and the text still to read. TGateReceiveBuffer gathers
 * reads, drops text that cannot start a frame, skips empty frames, and discards an unfinished
 * frame once it passes kMaxBufferedBytes. TakeChallenge returns all text through the first '!'
 * without framing. TFrameCounter yields the frame digits LauncherFrame uses.
 */
#include "protocol/GateFrames.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelto {
namespace {

struct ExtractCase {
    const char *name;
    const char *source;
    const char *frame;
    const char *remainder;
};

// Only the name is printed, so failing cases are reported by name.
void PrintTo(const ExtractCase &c, std::ostream *out) { *out << c.name; }

class ExtractFrameCase : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractFrameCase, TakesTheFirstFrame)
{
    const ExtractCase &c = GetParam();
    QByteArrayView frame;
    const QByteArrayView remainder = ExtractFrame(QByteArrayView(c.source), frame);
    EXPECT_EQ(frame.toByteArray(), QByteArray(c.frame));
    EXPECT_EQ(remainder.toByteArray(), QByteArray(c.remainder));
}

// Together these rows show that text before the first '#' is dropped, that a second '#' inside a
// frame is content, that the rest after an empty frame need not start with '#', and that text with
// no '#' is dropped.
INSTANTIATE_TEST_SUITE_P(Frames, ExtractFrameCase,
    ::testing::Values(ExtractCase{"empty", "", "", ""},
        ExtractCase{"complete_then_partial", "#abc!#de", "abc", "#de"},
        ExtractCase{"text_before_start", "xy#abc!z", "abc", "z"},
        ExtractCase{"no_end_yet", "#abc", "", "#abc"},
        ExtractCase{"end_before_start", "ab!cd#ef", "", "#ef"},
        ExtractCase{"end_without_start", "abc!", "", ""},
        ExtractCase{"lone_start", "#", "", "#"},
        ExtractCase{"lone_other", "x", "", ""},
        ExtractCase{"empty_frame", "#!rest", "", "rest"},
        ExtractCase{"two_starts", "##a!", "#a", ""}),
    [](const auto &info) { return std::string(info.param.name); });

std::vector<QByteArray> TakeAll(TGateReceiveBuffer &buffer)
{
    std::vector<QByteArray> frames;
    // Drains the buffer until TakeFrame reports that no complete frame is left.
    while (const std::optional<QByteArray> frame = buffer.TakeFrame())
        frames.push_back(*frame);
    return frames;
}

TEST(GateReceiveBuffer, CompletesAFrameSplitOverReads)
{
    TGateReceiveBuffer buffer;
    buffer.Append("#abc!#de");
    EXPECT_EQ(TakeAll(buffer), std::vector<QByteArray>{"abc"});
    // The partial frame stays in the buffer until the next read completes it.
    EXPECT_EQ(buffer.Text(), QByteArray("#de"));
    buffer.Append("f!");
    EXPECT_EQ(TakeAll(buffer), std::vector<QByteArray>{"def"});
    EXPECT_TRUE(buffer.Text().isEmpty());
}

TEST(GateReceiveBuffer, DropsWhatCannotBecomeAFrame)
{
    TGateReceiveBuffer buffer;
    // Text holding no '#' is discarded rather than kept.
    buffer.Append("no start here!");
    EXPECT_TRUE(TakeAll(buffer).empty());
    EXPECT_TRUE(buffer.Text().isEmpty());

    buffer.Append("#!#!junk#x!");
    EXPECT_EQ(TakeAll(buffer), std::vector<QByteArray>{"x"}); // empty frames are skipped
}

TEST(GateReceiveBuffer, AnEndlessFrameIsCappedAndTheStreamRecovers)
{
    TGateReceiveBuffer buffer;
    // One byte over the cap with no end: the whole frame is dropped. The tail that follows is then
    // discarded because it comes before a '#'.
    buffer.Append("#" + QByteArray(TGateReceiveBuffer::kMaxBufferedBytes, 'g'));
    EXPECT_TRUE(TakeAll(buffer).empty());
    EXPECT_TRUE(buffer.Text().isEmpty());
    buffer.Append("tail of the lost frame!#next!");
    EXPECT_EQ(TakeAll(buffer), std::vector<QByteArray>{"next"});

    // Up to the cap the incomplete frame waits.
    buffer.Append("#" + QByteArray(TGateReceiveBuffer::kMaxBufferedBytes - 1, 'g'));
    EXPECT_TRUE(TakeAll(buffer).empty());
    EXPECT_EQ(buffer.Text().size(), TGateReceiveBuffer::kMaxBufferedBytes);
}

TEST(GateReceiveBuffer, AFloodOfFramesInOneReadIsTakenApartInOnePass)
{
    // Taking each frame off the front of the whole text would copy it once per frame.
    constexpr int kFrames = 300000;
    TGateReceiveBuffer buffer;
    // Each repeat holds an empty frame and an "f" frame, giving 300000 "f" frames and leaving
    // "#rest".
    buffer.Append(QByteArray("#!#f!").repeated(kFrames) + "#rest");
    int frames = 0;
    while (const std::optional<QByteArray> frame = buffer.TakeFrame()) {
        ASSERT_EQ(*frame, QByteArray("f"));
        ++frames;
    }
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(buffer.Text(), QByteArray("#rest"));
}

struct ChallengeCase {
    const char *name;
    std::vector<QByteArray> reads;
    std::optional<QByteArray> challenge;
    QByteArray rest;
};

void PrintTo(const ChallengeCase &c, std::ostream *out) { *out << c.name; }

class GateChallengeCase : public ::testing::TestWithParam<ChallengeCase> {};

TEST_P(GateChallengeCase, IsTheTextThroughTheFirstEnd)
{
    const ChallengeCase &c = GetParam();
    TGateReceiveBuffer buffer;
    std::optional<QByteArray> challenge;
    // TakeChallenge is called only until it yields something, so later reads stay unframed in
    // Text().
    for (const QByteArray &read : c.reads) {
        buffer.Append(read);
        if (!challenge)
            challenge = buffer.TakeChallenge();
    }
    EXPECT_EQ(challenge, c.challenge);
    EXPECT_EQ(buffer.Text(), c.rest);
}

// One byte over the cap, with no end marker.
const QByteArray kEndless = "#" + QByteArray(TGateReceiveBuffer::kMaxBufferedBytes, 'g');

// Unlike ExtractFrame, the challenge keeps text before '#'. The cap applies only while no '!' has
// arrived. After a drop, "g!" becomes the challenge because it runs through the first '!'.
INSTANTIATE_TEST_SUITE_P(Challenge, GateChallengeCase,
    ::testing::Values(ChallengeCase{"whole", {"#tok!"}, "#tok!", ""},
        ChallengeCase{"in_pieces_then_a_frame", {"#to", "k!#x", "!"}, "#tok!", "#x!"},
        ChallengeCase{"text_before_is_kept", {"junk#tok!"}, "junk#tok!", ""},
        ChallengeCase{"not_yet_ended", {"#tok"}, std::nullopt, "#tok"},
        ChallengeCase{"endless_is_dropped", {kEndless}, std::nullopt, ""},
        ChallengeCase{"large_but_ended", {kEndless + "!"}, kEndless + "!", ""},
        ChallengeCase{"after_the_dropped_text", {kEndless, "g!#tok!"}, "g!", "#tok!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FrameCounter, RunsZeroThenOneToNineOverAndOver)
{
    TFrameCounter counter;
    QByteArray digits;
    for (int i = 0; i < 21; ++i) {
        digits.append(counter.Digit());
        counter.Advance();
    }
    // Zero appears only once; after it the counter cycles 1 to 9. LauncherFrame places the digit
    // right after '#', before the payload.
    EXPECT_EQ(digits, QByteArray("012345678912345678912"));
    EXPECT_EQ(LauncherFrame('7', "payload"), QByteArray("#7payload!"));
}

} // namespace
} // namespace zelto

/*
 * Pins down the exact bytes of the two files composed from a selection: the device configuration
 * and the saved selections. The first tests check the table of setting groups that supplies the
 * line texts, since each line of a selection is copied from there. Later ones compose files from
 * full, partly empty and dated selections and compare sizes, offsets and whole texts. The last
 * feeds composed files, and slightly damaged ones, to the functions that recognise them, so a
 * change to the format has to keep composing and recognising in step.
 */
#include "composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Month, day, hour, minute and second are all single digits, so a missing leading zero shows up in
// any file composed with this time.
const LocalDateTime workedExampleTime{2016, 6, 5, 9, 7, 3};

} // namespace

TEST(SettingsTable, LineTextsAreKeyEqualsCodeAndUniqueAcrossGroups)
{
    std::vector<std::string_view> seen;
    for (const SettingGroup &group : SettingGroups) {
        for (const SettingChoice &choice : group.choices) {
            EXPECT_EQ(choice.lineText, std::string(group.key) + "=" + std::to_string(choice.code));
            // Counted before the text is added, or each one would find itself.
            EXPECT_EQ(std::ranges::count(seen, choice.lineText), 0) << choice.lineText;
            seen.push_back(choice.lineText);
        }
    }
    // The groups hold 4, 2, 2, 2 and 3 choices. Their product, 96, is the number of full
    // selections tested further down.
    EXPECT_EQ(seen.size(), 13U);
}

TEST(SettingsTable, DefaultSelectionIsTheFiveDefaults)
{
    // The fields run in the order of Selection, which neither file follows: both put Color before
    // TimeStamp.
    EXPECT_EQ(DefaultSelection, (Selection{"VideoSize=0", "TimeStamp=1", "VideoQuality=0", "Flicker=0", "Color=0"}));
}

TEST(SettingsTable, FindChoiceByLineMatchesExactlyWithinItsGroup)
{
    const SettingGroup &videoSize = GroupNamed("VideoSize");
    const SettingChoice *found = FindChoiceByLine(videoSize, "VideoSize=2");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->caption, "720p@30");

    // No trimming, case folding or number parsing takes place. A line split at LF alone still
    // carries its CR and finds nothing, and so does a valid line of another group.
    for (const char *text : {"videosize=2", "VideoSize=2 ", " VideoSize=2", "VideoSize = 2", "VideoSize=02", "",
                             "Color=1", "VideoSize=2\r"})
        EXPECT_EQ(FindChoiceByLine(videoSize, text), nullptr) << '"' << text << '"';
    EXPECT_EQ(FindChoiceByLine(GroupNamed("Color"), "Flicker=1"), nullptr);
    // Comparing addresses shows that both lookups lead to the same table entry, not to equal
    // copies. An unknown key gives null.
    EXPECT_EQ(GroupByKey("Color"), &GroupNamed("Color"));
    EXPECT_EQ(GroupByKey("Colour"), nullptr);
}

TEST(DeviceConfiguration, WorkedExampleIsExact)
{
    // The space after EV=6 belongs to the line, and the last line has no CR LF. Only the five
    // selected lines and DateTime depend on the arguments.
    const std::string expected = "VideoSize=0\r\n"
                                 "VideoQuality=0\r\n"
                                 "RecordWithAudio=0\r\n"
                                 "EV=6 \r\n"
                                 "VideoClipTime=5\r\n"
                                 "Color=0\r\n"
                                 "AutoPowerOff=1\r\n"
                                 "Flicker=0\r\n"
                                 "TimeStamp=1\r\n"
                                 "MotionSensitivity=3\r\n"
                                 "TimeStampLogoTXT=Logo\r\n"
                                 "DateTime=2016/06/05-09:07:03\r\n"
                                 "delete=1";
    const std::string text = ComposeDeviceConfiguration(DefaultSelection, workedExampleTime);
    EXPECT_EQ(text, expected);
}

TEST(DeviceConfiguration, EveryFullSelectionHasFixedLengths)
{
    const std::vector<Selection> all = EveryFullSelection();
    // Stops here if the list is short, as a loop over too few selections would pass without
    // proving anything.
    ASSERT_EQ(all.size(), 4U * 2 * 2 * 2 * 3);
    for (const Selection &s : all) {
        const std::string config = ComposeDeviceConfiguration(s, workedExampleTime);
        EXPECT_EQ(config.size(), 203U) << s.VideoSize << s.TimeStamp << s.VideoQuality << s.Flicker << s.Color;
        EXPECT_EQ(config.substr(0, 11), s.VideoSize);
        // The eight lines before it take 13 + 16 + 19 + 7 + 17 + 9 + 16 + 11 = 108 bytes, each
        // counted with its CR LF.
        EXPECT_EQ(config.substr(108, 11), s.TimeStamp); // the ninth line
        EXPECT_TRUE(config.ends_with("\r\ndelete=1"));
        // The five texts are 11 + 7 + 11 + 14 + 9 = 52 bytes, and the four breaks between them add
        // 8.
        EXPECT_EQ(ComposeSavedSelections(s).size(), 60U);
    }
}

TEST(SavedSelections, DefaultSelectionIsExact)
{
    EXPECT_EQ(ComposeSavedSelections(DefaultSelection),
              "VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0");
}

struct EmptyCase
{
    const char *name;
    // Pointers to the fields to clear, so that one test body can empty any combination of them.
    std::vector<std::string Selection::*> emptied;
    std::size_t configSize;
    std::size_t savedSize;
    const char *configStart;
    friend void PrintTo(const EmptyCase &c, std::ostream *os) { *os << c.name; }
};

class EmptyLineTexts : public testing::TestWithParam<EmptyCase>
{
};

// An empty line text drops its line and the CR LF in front of it.
TEST_P(EmptyLineTexts, DropTheirLineAndItsBreak)
{
    const EmptyCase &c = GetParam();
    Selection s = DefaultSelection;
    for (auto field : c.emptied)
        s.*field = "";
    const std::string config = ComposeDeviceConfiguration(s, workedExampleTime);
    EXPECT_EQ(config.size(), c.configSize);
    EXPECT_TRUE(config.starts_with(c.configStart)) << config;
    // A dropped line must not leave a blank one behind.
    EXPECT_EQ(config.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(ComposeSavedSelections(s).size(), c.savedSize);
}

// The sizes are the full 203 and 60 less what is dropped. Color takes 7 bytes and its break,
// giving 194 and 51. VideoSize comes first and has no break in front, so only its 11 bytes go,
// giving 192 and 49, and the file then starts with the next line's CR LF.
INSTANTIATE_TEST_SUITE_P(
    Selections, EmptyLineTexts,
    testing::Values(EmptyCase{"VideoSize", {&Selection::VideoSize}, 192, 49, "\r\nVideoQuality=0\r\n"},
                    EmptyCase{"Color", {&Selection::Color}, 194, 51, "VideoSize=0\r\nVideoQuality=0"},
                    EmptyCase{"VideoSizeAndQuality",
                              {&Selection::VideoSize, &Selection::VideoQuality},
                              176,
                              33,
                              "\r\nRecordWithAudio=0\r\n"},
                    EmptyCase{"All",
                              {&Selection::VideoSize, &Selection::TimeStamp, &Selection::VideoQuality,
                               &Selection::Flicker, &Selection::Color},
                              143,
                              0,
                              "\r\nRecordWithAudio=0\r\nEV=6 \r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SavedSelections, EmptyVideoSizeStartsWithLineBreak)
{
    Selection s = DefaultSelection;
    s.VideoSize.clear();
    EXPECT_EQ(ComposeSavedSelections(s), "\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0");
}

struct DateTimeCase
{
    const char *name;
    LocalDateTime time;
    const char *camera;
    const char *display;
    friend void PrintTo(const DateTimeCase &c, std::ostream *os) { *os << c.name; }
};

class DateTimeFormats : public testing::TestWithParam<DateTimeCase>
{
};

// The camera's form has slashes and a dash. The display form has colons throughout, seven leading
// spaces and two between date and time. Both use the 24-hour clock.
TEST_P(DateTimeFormats, PadAndUseFixedSeparators)
{
    const DateTimeCase &c = GetParam();
    EXPECT_EQ(FormatCameraDateTime(c.time), c.camera);
    EXPECT_EQ(FormatDisplayDateTime(c.time), c.display);

    const std::string config = ComposeDeviceConfiguration(DefaultSelection, c.time);
    // The DateTime line starts at byte 165 and is always 28 long: 9 for the key and equals sign,
    // 19 for the padded time.
    EXPECT_EQ(config.substr(165, 28), std::string("DateTime=") + c.camera);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, DateTimeFormats,
    testing::Values(
        DateTimeCase{"Midnight", {2020, 12, 31, 0, 0, 0}, "2020/12/31-00:00:00", "       2020:12:31  00:00:00"},
        DateTimeCase{"OnePm", {2021, 7, 14, 13, 0, 0}, "2021/07/14-13:00:00", "       2021:07:14  13:00:00"},
        DateTimeCase{"SingleDigits", {2017, 1, 5, 9, 5, 7}, "2017/01/05-09:05:07", "       2017:01:05  09:05:07"},
        DateTimeCase{"LastSecond", {2099, 10, 29, 23, 59, 59}, "2099/10/29-23:59:59", "       2099:10:29  23:59:59"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Clock, SourceCanBeSetAndRestored)
{
    Clock::SetSource([] { return LocalDateTime{2001, 2, 3, 4, 5, 6}; });
    EXPECT_EQ(Clock::Now(), (LocalDateTime{2001, 2, 3, 4, 5, 6}));
    // The source is shared by the whole program, so it has to be put back for the tests that run
    // after this one. An empty function does that.
    Clock::SetSource({});
    EXPECT_NE(Clock::Now(), (LocalDateTime{2001, 2, 3, 4, 5, 6}));
}

// What start-up accepts as a complete file of this program's, left under a
// temporary name by a pull: exactly what it composes, nothing near it.
TEST(ComposedFiles, AreRecognisedWholeAndOnlyWhole)
{
    // Differs from the default in every group, so recognition cannot rest on a comparison with the
    // default files.
    const Selection picked{"VideoSize=3", "TimeStamp=3", "VideoQuality=1", "Flicker=1", "Color=2"};
    const std::string config = ComposeDeviceConfiguration(picked, workedExampleTime);
    const std::string saved = ComposeSavedSelections(picked);
    EXPECT_TRUE(IsComposedDeviceConfiguration(config));
    EXPECT_TRUE(IsComposedSavedSelections(saved));
    // 29 February is accepted in a leap year; the same day in 2023 is among the near misses below.
    EXPECT_TRUE(IsComposedDeviceConfiguration(ComposeDeviceConfiguration(DefaultSelection, {2024, 2, 29, 23, 59, 59})));
    // Each kind is only itself.
    EXPECT_FALSE(IsComposedDeviceConfiguration(saved));
    EXPECT_FALSE(IsComposedSavedSelections(config));

    // Stops one byte short of the whole file, the only length that may pass.
    for (std::size_t length = 0; length < config.size(); ++length)
        EXPECT_FALSE(IsComposedDeviceConfiguration(config.substr(0, length))) << "cut to " << length;
    for (std::size_t length = 0; length < saved.size(); ++length)
        EXPECT_FALSE(IsComposedSavedSelections(saved.substr(0, length))) << "cut to " << length;
    // The length stays right here, so a check of size, start or end alone would let most of these
    // through.
    for (std::size_t at = 0; at < config.size(); ++at) {
        std::string changed = config;
        changed[at] = '\0'; // as a card that dropped a write reads
        EXPECT_FALSE(IsComposedDeviceConfiguration(changed)) << "byte " << at;
    }
    for (std::size_t at = 0; at < saved.size(); ++at) {
        std::string changed = saved;
        changed[at] = '\0'; // as a card that dropped a write reads
        EXPECT_FALSE(IsComposedSavedSelections(changed)) << "byte " << at;
    }

    // Some of these come straight from the composing functions, which accept an empty choice or an
    // impossible date without complaint; recognition is stricter. The two date cases matter only
    // for the device configuration, as the saved selections hold no time.
    const struct
    {
        const char *name;
        std::string config;
        std::string saved;
    } nearMisses[] = {
        {"a line break after the last line", config + "\r\n", saved + "\r\n"},
        {"zeros after the end, as a pulled card may leave", config + std::string(4, '\0'), saved + '\0'},
        {"a group without a choice",
         ComposeDeviceConfiguration({"", "TimeStamp=1", "VideoQuality=0", "Flicker=0", "Color=0"}, workedExampleTime),
         ComposeSavedSelections({"", "TimeStamp=1", "VideoQuality=0", "Flicker=0", "Color=0"})},
        {"a day that does not exist", ComposeDeviceConfiguration(picked, {2023, 2, 29, 9, 7, 3}), ""},
        {"an hour past the day", ComposeDeviceConfiguration(picked, {2016, 6, 5, 24, 7, 3}), ""},
    };
    for (const auto &nearMiss : nearMisses) {
        EXPECT_FALSE(IsComposedDeviceConfiguration(nearMiss.config)) << nearMiss.name;
        EXPECT_FALSE(IsComposedSavedSelections(nearMiss.saved)) << nearMiss.name;
    }
}

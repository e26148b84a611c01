/*
 * Checks how settings turn from text into typed values and device paths. ProgramFolderTest points
 * the process-wide program folder at a temporary one, so LoadFactoryDefaults reads whatever
 * Data.stg the test put there, and the resulting AppSettings are compared with the expected
 * defaults. The other tests need no program folder: they call the key table's conversions and
 * SerialDeviceMap directly, or through a user file in a temporary folder.
 */
#include "base/AppSettings.h"
#include "base/SerialDeviceMap.h"
#include "base/SettingKey.h"
#include "base/ProgramPaths.h"
#include "base/wxMyINIConfig.h"
#include "TempDir.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

// Runs a test in a fresh program folder and restores the real one after.
class ProgramFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder outlives the test, so the old one is kept for TearDown; otherwise
        // later tests would look in a deleted folder.
        m_saved = ProgramPaths::GetProgramDir();
        ProgramPaths::SetProgramDir(m_dir.Path());
    }
    void TearDown() override { ProgramPaths::SetProgramDir(m_saved); }

    TempDir m_dir;
    wxString m_saved;
};

// Used for the staged archive as well as for a missing and a broken one, so the shipped values and
// the built-in defaults have to stay equal.
void ExpectTableDefaults(const AppSettings& s)
{
    EXPECT_DOUBLE_EQ(s.FineCalStartCountdownTolerance, 1.0);
    EXPECT_DOUBLE_EQ(s.FineCalDesired2NimboTolerance, 1.2);
    EXPECT_DOUBLE_EQ(s.FineCalDefaultStabtime, 15);
    EXPECT_EQ(s.FineCalCustomerPoints, "15;35;55;75;85");
    EXPECT_EQ(s.FineCalFactoryPoints, "10;20;30;40;50;60;70;80;90");
    EXPECT_DOUBLE_EQ(s.WatchCalDefaultStabtime, 30);
    EXPECT_DOUBLE_EQ(s.MeasHumidityRangeMin, 10.0);
    EXPECT_DOUBLE_EQ(s.MeasHumidityRangeMax, 94.0);
    EXPECT_DOUBLE_EQ(s.MeasStartCountdownTolerance, 1.0);
    EXPECT_EQ(s.MeasStartCountdownMaxMinutes, 10);
}

TEST_F(ProgramFolderTest, StagedArchiveHoldsEveryFactoryKeyWithItsDefault)
{
    const wxString staged = NIMBO_STAGE_DIR "/Data.stg";
    ASSERT_TRUE(wxFileExists(staged));
    ASSERT_TRUE(wxCopyFile(staged, m_dir.File("Data.stg")));

    {
        // The block closes this reader before LoadFactoryDefaults opens the same archive.
        wxMyINIConfig factory(FactoryDefaultsPath(m_dir.Path()));
        ASSERT_TRUE(factory.IsArchiveEntry());
        for (const SettingKey& key : SettingKeys::All()) {
            if (key.file != SettingKey::File::Factory)
                continue;
            wxString value;
            // The result of ReadString matters here: it shows that the key is really in the entry,
            // where comparing the value alone could not tell it from a default.
            EXPECT_TRUE(factory.ReadString(&value, key.section, key.key)) << key.key;
            EXPECT_EQ(value, key.defaultText) << key.section << "/" << key.key;
        }
    }

    AppSettings settings;
    LoadFactoryDefaults(settings);
    ExpectTableDefaults(settings);
}

TEST_F(ProgramFolderTest, MissingOrBrokenArchiveGivesTableDefaults)
{
    AppSettings missing;
    LoadFactoryDefaults(missing);
    ExpectTableDefaults(missing);

    // The bytes begin with the signature of a ZIP entry, but no archive follows.
    WriteBytes(m_dir.File("Data.stg"), "PK\x03\x04 broken");
    AppSettings broken;
    LoadFactoryDefaults(broken);
    ExpectTableDefaults(broken);
}

TEST_F(ProgramFolderTest, FactoryValuesAreConverted)
{
    // Shows four outcomes: a decimal comma is accepted (15,5 gives 15.5), text that is no number
    // gives 0 and not the default 10, hexadecimal between blanks is read (0x1A gives 26), and a
    // key left out keeps its default 94.
    ASSERT_TRUE(WriteZip(m_dir.File("Data.stg"),
                         {{"Factory.ini", "[FineCal]\nDefaultStabtime=15,5\nCustomerPoints=20;40\n"
                       "[Meas]\nHumidityRangeMin=abc\nStartCountdownMaxMinutes= 0x1A \n"}}));
    const std::string before = ReadBytes(m_dir.File("Data.stg"));
    AppSettings s;
    LoadFactoryDefaults(s);
    EXPECT_DOUBLE_EQ(s.FineCalDefaultStabtime, 15.5);
    EXPECT_EQ(s.FineCalCustomerPoints, "20;40");
    EXPECT_DOUBLE_EQ(s.MeasHumidityRangeMin, 0);
    EXPECT_EQ(s.MeasStartCountdownMaxMinutes, 26);
    EXPECT_DOUBLE_EQ(s.MeasHumidityRangeMax, 94.0);
    // Loading only reads; the archive stays the same byte for byte.
    EXPECT_EQ(ReadBytes(m_dir.File("Data.stg")), before);
}

TEST(SettingKeyTest, ConversionsOfTheKeyTable)
{
    struct Case {
        const char* text;
        double asDouble;
        long asInteger;
        long asCInteger;
    };
    // The two integer conversions differ in two rows: " 0x1A " gives 26 for the plain integer key
    // but 0 for the C-like one, while "19200baud" gives 0 for the plain one and 19200 for the
    // C-like one, which stops at the first character that is no digit.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"1,5", 1.5, 1, 1},
        {"15,5", 15.5, 15, 15},
        {" 0x1A ", 0, 26, 0},
        {"12.7", 12.7, 12, 12},
        {"-3", -3, -3, -3},
        {"19200baud", 0, 0, 19200},
    };
    // One key stands for each kind of conversion in the table.
    const SettingKey& dbl = SettingKeys::MeasHumidityRangeMin;
    const SettingKey& integer = SettingKeys::MeasStartCountdownMaxMinutes;
    const SettingKey& cinteger = SettingKeys::Baud;
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(dbl.ConvertDouble(c.text), c.asDouble) << c.text;
        EXPECT_EQ(integer.ConvertLong(c.text), c.asInteger) << c.text;
        EXPECT_EQ(cinteger.ConvertLong(c.text), c.asCInteger) << c.text;
    }
}

TEST(SettingKeyTest, UserKeysReadTheirDefaultsFromAnEmptyFile)
{
    TempDir dir;
    wxMyINIConfig user(dir.File("NimboCal.ini"));
    EXPECT_EQ(SettingKeys::COMPort.ReadText(user), "");
    EXPECT_EQ(SettingKeys::Baud.ReadLong(user), 9600);
    EXPECT_EQ(SettingKeys::Bits.ReadText(user), "8N1");
    EXPECT_EQ(SettingKeys::EnableRxTxLog.ReadLong(user), 0);
    EXPECT_EQ(SettingKeys::FontSize.ReadLong(user), 0);

    EXPECT_TRUE(SettingKeys::COMPort.Write(user, "COM4"));
    // After these reads and the write, the config's current path is the section of the key.
    EXPECT_EQ(user.GetPath(), "/General");
    EXPECT_EQ(SettingKeys::COMPort.ReadText(user), "COM4");
}

TEST(SerialDeviceMapTest, MapsComNamesToDevices)
{
    TempDir dir;
    WriteBytes(dir.File("NimboCal.ini"), "[SerialDevices]\nCOM3=/dev/ttyUSB0\ncom4=/dev/ttyACM0\nCOM5=\n");
    wxMyINIConfig user(dir.File("NimboCal.ini"));
    // Read has to look into another section, yet must leave the caller's current path as it was.
    user.SetPath("/General");
    const SerialDeviceMap mapped = SerialDeviceMap::Read(&user);
    EXPECT_EQ(user.GetPath(), "/General");
    // Without a config the map is empty and only the fallback names remain.
    const SerialDeviceMap none = SerialDeviceMap::Read(nullptr);
    struct Case {
        const char* name;
        const SerialDeviceMap& map;
        const char* path;
    };
    // A name without a device falls back to the serial port numbered one lower, so COM12 gives
    // ttyS11. An empty value such as that of COM5 counts as no device. COM0 has no lower number
    // and gives an empty path, as do names without a number.
    const Case cases[] = {
        {"COM3", mapped, "/dev/ttyUSB0"},
        {"com3", mapped, "/dev/ttyUSB0"},
        {"COM4", mapped, "/dev/ttyACM0"},
        {"COM5", mapped, "/dev/ttyS4"},
        {"COM1", mapped, "/dev/ttyS0"},
        {"COM3", none, "/dev/ttyS2"},
        {"COM12", none, "/dev/ttyS11"},
        {"COM0", none, ""},
        {"COMX", none, ""},
        {"", none, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.map.DevicePath(c.name), c.path) << c.name;
}

} // namespace

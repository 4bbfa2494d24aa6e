// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "child_process.h"
#include "test_env.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("quellix"), QStringLiteral("setup"));
}

void wipe()
{
    QSettings s = store();
    s.clear();
    s.sync();
}

TEST(Settings, MissingValuesGiveTheirDefaults)
{
    wipe();
    EXPECT_EQ(ReadSetupInt(QStringLiteral("SaturationsHigh"), SetupDefaults::SaturationsHigh), 94);
    EXPECT_EQ(ReadSetupInt(QStringLiteral("SaturationsLow"), SetupDefaults::SaturationsLow), 88);
    EXPECT_EQ(ReadSetupInt(QStringLiteral("PrHigh"), SetupDefaults::PrHigh), 150);
    EXPECT_EQ(ReadSetupInt(QStringLiteral("PrLow"), SetupDefaults::PrLow), 60);
    EXPECT_EQ(ReadSetupInt(QStringLiteral("DesaturationsEvent"), SetupDefaults::DesaturationsEvent), 4);
    EXPECT_EQ(ReadSetupInt(QStringLiteral("PulseEvent"), SetupDefaults::PulseEvent), 6);
    EXPECT_EQ(ReadSetupInt(QStringLiteral("UnitSetup"), SetupDefaults::UnitSetup), 0);
    EXPECT_EQ(ReadSetupInt(QStringLiteral("Language"), SetupDefaults::Language), 0);
    EXPECT_FALSE(ReadSetupString(QStringLiteral("DefaultCOM")).has_value());
}

TEST(Settings, WritesConvertTextToNumbersExceptThePortName)
{
    wipe();
    ASSERT_TRUE(WriteSetupValue(QStringLiteral("UnitSetup"), QStringLiteral("1")));
    EXPECT_EQ(ReadSetupInt(QStringLiteral("UnitSetup"), 0), 1);
    ASSERT_TRUE(WriteSetupValue(QStringLiteral("PrHigh"), QStringLiteral("140bpm")));
    EXPECT_EQ(ReadSetupInt(QStringLiteral("PrHigh"), 150), 140);
    ASSERT_TRUE(WriteSetupValue(QStringLiteral("PrLow"), QStringLiteral("abc")));
    EXPECT_EQ(ReadSetupInt(QStringLiteral("PrLow"), 60), 0) << "no leading digits stores 0, not the default";
    ASSERT_TRUE(WriteSetupValue(QStringLiteral("port"), QStringLiteral("ttyUSB0 (CP2102)")));
    EXPECT_EQ(ReadSetupInt(QStringLiteral("port"), -1), 0);

    ASSERT_TRUE(WriteSetupValue(QStringLiteral("DefaultCOM"), QStringLiteral("ttyUSB0")));
    EXPECT_EQ(ReadSetupString(QStringLiteral("DefaultCOM")).value_or(QString()), QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(WriteSetupValue(QStringLiteral("DefaultCOM"), QStringLiteral("12")));
    EXPECT_EQ(store().value(QStringLiteral("DefaultCOM")).toString(), QStringLiteral("12"));
}

TEST(Settings, LeadingNumberKeepsThirtyTwoBits)
{
    EXPECT_EQ(LeadingNumber(QStringLiteral("")), 0);
    EXPECT_EQ(LeadingNumber(QStringLiteral("-5")), 0);
    EXPECT_EQ(LeadingNumber(QStringLiteral("007x9")), 7);
    EXPECT_EQ(LeadingNumber(QStringLiteral("4294967295")), -1); // all 32 bits set
    EXPECT_EQ(LeadingNumber(QStringLiteral("4294967296")), 0);
}

TEST(Settings, StoredOnDiskInTheUsersConfigFolderAndRecreatedWhenDeleted)
{
    wipe();
    ASSERT_TRUE(WriteSetupValue(QStringLiteral("SaturationsLow"), QStringLiteral("85")));
    const QString file = testenv::root() + QStringLiteral("/config/quellix/setup.conf");
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(ReadSetupInt(QStringLiteral("SaturationsLow"), 88), 88);
    ASSERT_TRUE(WriteSetupValue(QStringLiteral("SaturationsLow"), QStringLiteral("86")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(ReadSetupInt(QStringLiteral("SaturationsLow"), 88), 86);
}

TEST(Settings, OverlongPortNameReadsAsMissing)
{
    wipe();
    QSettings s = store();
    s.setValue(QStringLiteral("DefaultCOM"), QStringLiteral("ttyUSB1234"));
    s.sync();
    EXPECT_FALSE(ReadSetupString(QStringLiteral("DefaultCOM")).has_value());
}

} // namespace

namespace
{

using namespace std::chrono_literals;

// Written here from the descriptions of the dialogs, not from the table itself.
struct Expected {
    const char *key;
    int defaultValue;
    QStringList accepted;
    QStringList refused;
};

TEST(SettingsTable, EveryValueWithItsKeyDefaultAndRange)
{
    const Expected rows[] = {
        {"SaturationsHigh", 94, {"40", "100"}, {"39", "101", "0"}},
        {"SaturationsLow", 88, {"40", "100"}, {"39", "101"}},
        {"PrHigh", 150, {"15", "300"}, {"14", "301"}},
        {"PrLow", 60, {"15", "300"}, {"14", "301"}},
        {"DesaturationsEvent", 4, {"1", "20"}, {"0", "21"}},
        {"PulseEvent", 6, {"1", "20"}, {"0", "21", "abc", "-5", "9x", "", " 9", "+9", "99999999999"}},
        {"UnitSetup", 0, {"0", "1"}, {"2", "-1"}},
        {"Language", 0, {"0", "1033", "1036", "2052"}, {"1", "1034", "2053", "65535"}},
        {"port", 0, {"0", "2147483647"}, {"2147483648", "COM3"}},
    };
    wipe();
    ASSERT_EQ(Settings::table().size(), std::size(rows) + 1); // and "DefaultCOM"
    Settings settings;
    for (const Expected &e : rows) {
        SCOPED_TRACE(e.key);
        const SettingRow *row = Settings::find(QLatin1String(e.key));
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->text);
        EXPECT_EQ(row->defaultValue, e.defaultValue);
        EXPECT_EQ(settings.text(*row), QString::number(e.defaultValue));
        for (const QString &text : e.accepted)
            EXPECT_EQ(Settings::refusal(*row, text), std::nullopt) << text.toStdString();
        for (const QString &text : e.refused)
            EXPECT_NE(Settings::refusal(*row, text), std::nullopt) << text.toStdString();
        // Stored under the described key, and read back through the table.
        ASSERT_TRUE(settings.setText(*row, e.accepted.last()));
        EXPECT_EQ(store().value(QLatin1String(e.key)).toString(), e.accepted.last());
        EXPECT_EQ(settings.text(*row), e.accepted.last());
    }
    const SettingRow *com = Settings::find(QStringLiteral("DefaultCOM"));
    ASSERT_NE(com, nullptr);
    EXPECT_TRUE(com->text);
    EXPECT_EQ(Settings::refusal(*com, QStringLiteral("ttyUSB123")), std::nullopt);
    EXPECT_NE(Settings::refusal(*com, QStringLiteral("ttyUSB1234")), std::nullopt);
    EXPECT_EQ(Settings::find(QStringLiteral("unitsetup")), nullptr) << "keys are case-sensitive";
    EXPECT_EQ(Settings::refusal(*Settings::find(QStringLiteral("PrLow")), QStringLiteral("5")),
              QStringLiteral("a number from 15 to 300"));
    EXPECT_EQ(Settings::refusal(*Settings::find(QStringLiteral("Language")), QStringLiteral("5")),
              QStringLiteral("one of 0, 1033, 1036, 2052"));
}

TEST(SettingsTable, TypedValuesAreReadAfreshFromTheStore)
{
    wipe();
    Settings settings;
    EXPECT_EQ(settings.analysis(), AnalysisSettings{});
    EXPECT_EQ(settings.defaultCom(), QString());

    // Another instance in this process, then another process: both seen at once.
    {
        QSettings other = store();
        other.setValue(QStringLiteral("UnitSetup"), 1);
        other.setValue(QStringLiteral("DefaultCOM"), QStringLiteral("ttyACM3"));
    }
    EXPECT_EQ(settings.unitSetup(), 1);
    EXPECT_EQ(settings.defaultCom(), QStringLiteral("ttyACM3"));
    ASSERT_TRUE(settings.setPrHigh(140));
    EXPECT_EQ(settings.prHigh(), 140);
    const pid_t child =
        testchild::Start([] { return Settings().setPrHigh(141) && Settings().setLanguage(1036) ? 0 : 1; });
    ASSERT_EQ(testchild::Wait(child, 30s), 0);
    EXPECT_EQ(settings.prHigh(), 141);
    EXPECT_EQ(settings.language(), 1036);
}

// A program keeps what it read while another process rewrites a value. Such a
// rewrite, of the same size and within one tick of the file system's clock,
// went unnoticed: the program read the old value, and its next write put the
// old value back.
TEST(SettingsWriters, RewriteByAnotherProcessIsSeenAndKept)
{
    // On a memory file system writes are quick enough to share a clock tick.
    QTemporaryDir fast(QStringLiteral("/dev/shm/quellix-settings-XXXXXX"));
    if (!fast.isValid())
        GTEST_SKIP() << "no /dev/shm";
    const QString folder = testenv::root() + QStringLiteral("/config/quellix");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(fast.path(), folder));
    const QString app = QStringLiteral("setup");
    for (int round = 10; round < 40; ++round) {
        ASSERT_TRUE(SettingsFile::writeValue(app, QStringLiteral("ours"), round));
        EXPECT_EQ(SettingsFile::readValue(app, QStringLiteral("theirs")).toInt(), round == 10 ? 0 : round - 1);
        // Forked only now, so its write follows the parent's at once.
        const pid_t child =
            testchild::Start([&] { return SettingsFile::writeValue(app, QStringLiteral("theirs"), round) ? 0 : 1; });
        ASSERT_EQ(testchild::Wait(child, 30s), 0);
        EXPECT_EQ(SettingsFile::readValue(app, QStringLiteral("theirs")).toInt(), round) << "round " << round;
        ASSERT_TRUE(SettingsFile::writeValue(app, QStringLiteral("ours"), round + 100));
        EXPECT_EQ(store().value(QStringLiteral("theirs")).toInt(), round) << "round " << round;
    }
    QFile::remove(folder);
}

// The case at a bounded scale: three processes writing at once.
TEST(SettingsWriters, ConcurrentProcessesLoseNoUpdate)
{
    wipe();
    constexpr int kWriters = 3;
    constexpr int kWrites = 60;
    const auto key = [](int writer, int i) { return QStringLiteral("w%1_%2").arg(writer).arg(i); };
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w)
        children.push_back(testchild::Start([&key, w] {
            for (int i = 0; i < kWrites; ++i)
                if (!SettingsFile::writeValue(QStringLiteral("setup"), key(w, i), i))
                    return 1;
            return 0;
        }));
    for (pid_t child : children)
        EXPECT_EQ(testchild::Wait(child, 120s), 0);
    QSettings s = store();
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(s.value(key(w, i)).toInt(), i) << key(w, i).toStdString();
}

} // namespace

TEST(Settings, ClinicServerIsUsedOnlyInItsModeAndNeverHoldsAPassword)
{
    wipe();
    Settings s;
    EXPECT_EQ(s.archiveMode(), Settings::ArchiveMode::ThisComputer);
    const QString uri = QStringLiteral("postgresql://desk3@oxi-db.clinic.lan/quellix?sslmode=verify-full");
    ASSERT_TRUE(s.setArchiveServer(uri));
    EXPECT_EQ(s.clinicServer(), QString()) << "this computer only until the mode says otherwise";
    ASSERT_TRUE(s.setArchiveMode(Settings::ArchiveMode::ClinicServer));
    EXPECT_EQ(s.clinicServer(), uri);

    for (const char *withPassword : {"postgresql://desk3:s3cret@oxi-db/quellix", "host=oxi-db password=s3cret",
                                     "service=quellix password = 's3cret'"}) {
        EXPECT_FALSE(s.setArchiveServer(QLatin1String(withPassword))) << withPassword;
        EXPECT_EQ(s.archiveServer(), uri) << withPassword;
    }
    EXPECT_FALSE(testfiles::fileBytes(SettingsFile::path(QStringLiteral("setup"))).contains("s3cret"));
}

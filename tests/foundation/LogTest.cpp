// Log lines in memory: tag, time, category, position and message, levels and
// the minimum level.
#include "foundation/core/Log.h"
#include "foundation/core/LogElapsed.h"
#include "foundation/core/StrUtil.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtGlobal>

#include <chrono>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Application::Log;
using Level = Application::Log::Level;

std::vector<std::string> splitOn(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The lines written so far (the last, empty piece after the final LF dropped).
std::vector<std::string> linesOf(const std::stringstream &stream)
{
    auto lines = splitOn(stream.str(), '\n');
    EXPECT_TRUE(lines.back().empty()) << "every line ends with LF";
    lines.pop_back();
    return lines;
}

struct Fields {
    std::string tag, time, category, file, message;
};

Fields fieldsOf(const std::string &line)
{
    const auto parts = splitOn(line, '\t');
    EXPECT_EQ(5u, parts.size()) << line;
    if (parts.size() != 5)
        return {};
    return Fields{parts[0], parts[1], parts[2], parts[3], parts[4]};
}

class LogToMemory : public ::testing::Test {
protected:
    std::shared_ptr<std::stringstream> stream = std::make_shared<std::stringstream>();

    std::unique_ptr<Log> make(Level::Type minimum) { return std::make_unique<Log>(stream, minimum); }
    std::vector<std::string> lines() const { return linesOf(*stream); }
};

TEST_F(LogToMemory, LineHoldsTagTimeCategoryPositionAndMessage)
{
    auto log = make(Level::Trace);
    log->output(Level::Warn, Log::Text{"disk full", "default", "Xq.cpp", 42});
    const auto all = lines();
    ASSERT_EQ(1u, all.size());
    const Fields f = fieldsOf(all[0]);
    EXPECT_EQ("[warn]", f.tag);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromStdString(f.time))
                    .hasMatch())
        << f.time;
    EXPECT_EQ("default", f.category);
    EXPECT_EQ("Xq.cpp:42", f.file);
    EXPECT_EQ("disk full", f.message);
}

TEST_F(LogToMemory, TimeIsTheLocalDateTimeTheLineWasWritten)
{
    // The toolkit's own local time of the moment, to the second, brackets
    // the line's time, lines written across a second's change too.
    auto log = make(Level::Trace);
    const auto second = [](const QDateTime &t) { return t.toSecsSinceEpoch(); };
    const QDateTime before = QDateTime::currentDateTime();
    log->output(Level::Warn, Log::Text{"one", "default", "Xq.cpp", 1});
    const QDateTime firstAfter = QDateTime::currentDateTime();
    // Until the clock's second has moved on, then one line more.
    while (second(QDateTime::currentDateTime()) == second(firstAfter))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const QDateTime secondBefore = QDateTime::currentDateTime();
    log->output(Level::Warn, Log::Text{"two", "default", "Xq.cpp", 2});
    const QDateTime after = QDateTime::currentDateTime();
    const auto all = lines();
    ASSERT_EQ(2u, all.size());
    const QDateTime first = QDateTime::fromString(QString::fromStdString(fieldsOf(all[0]).time), Qt::ISODate);
    const QDateTime last = QDateTime::fromString(QString::fromStdString(fieldsOf(all[1]).time), Qt::ISODate);
    ASSERT_TRUE(first.isValid() && last.isValid());
    EXPECT_EQ(Qt::LocalTime, first.timeSpec());
    EXPECT_LE(second(before), second(first));
    EXPECT_LE(second(first), second(firstAfter));
    EXPECT_LE(second(secondBefore), second(last));
    EXPECT_LE(second(last), second(after));
    EXPECT_LT(second(first), second(last));
}

TEST_F(LogToMemory, AbsentOrEmptyFieldsShowNotAvailable)
{
    auto log = make(Level::Trace);
    log->output(Level::Error, Log::Text{nullptr, nullptr, nullptr, -1});
    log->output(Level::Warn, Log::Text{"", "", "", 12});
    log->output(Level::Info, Log::Text{"m", "c", "f", 0});
    const auto all = lines();
    ASSERT_EQ(3u, all.size());
    Fields f = fieldsOf(all[0]);
    EXPECT_EQ("#n/a", f.category);
    EXPECT_EQ("#n/a", f.file); // a negative line adds no colon
    EXPECT_EQ("#n/a", f.message);
    f = fieldsOf(all[1]);
    EXPECT_EQ("#n/a", f.category);
    EXPECT_EQ("#n/a:12", f.file);
    EXPECT_EQ("#n/a", f.message);
    EXPECT_EQ("f:0", fieldsOf(all[2]).file);
}

TEST_F(LogToMemory, MessageBytesPassThroughUnescaped)
{
    auto log = make(Level::Trace);
    log->output(Level::Warn, Log::Text{"a\tb \"q\"", "default", "F", 1});
    const std::string expectedEnd = "\ta\tb \"q\"\n";
    const std::string text = stream->str();
    ASSERT_GE(text.size(), expectedEnd.size());
    EXPECT_EQ(expectedEnd, text.substr(text.size() - expectedEnd.size()));
}

TEST_F(LogToMemory, EveryLevelHasItsTag)
{
    auto log = make(Level::Trace);
    const struct {
        int level;
        const char *tag;
    } cases[] = {{0, "[trace]"}, {1, "[info]"},   {2, "[warn]"},    {3, "[error]"},
                 {4, "[fatal]"}, {5, "[system]"}, {6, "[unknown]"}, {1000, "[unknown]"}};
    for (const auto &c : cases)
        log->output(static_cast<Level::Type>(c.level), Log::Text{"m", "elapsed", "F", c.level});
    const auto all = lines();
    ASSERT_EQ(std::size(cases), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(cases[i].tag, fieldsOf(all[i]).tag) << cases[i].level;
}

TEST_F(LogToMemory, LinesBelowTheMinimumAreDropped)
{
    auto log = make(Level::Warn);
    log->output(Level::Trace, Log::Text{"t", "default", "F", 1});
    log->output(Level::Info, Log::Text{"i", "elapsed", "F", 2});
    log->output(static_cast<Level::Type>(-1), Log::Text{"negative", "default", "F", 3});
    log->output(Level::Warn, Log::Text{"w", "default", "F", 4});
    log->output(Level::Error, Log::Text{"e", "default", "F", 5});
    const auto all = lines();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ("w", fieldsOf(all[0]).message);
    EXPECT_EQ("e", fieldsOf(all[1]).message);
}

struct DuplicateCase {
    const char *what;
    Level::Type firstLevel;
    Log::Text first;
    Level::Type secondLevel;
    Log::Text second;
    bool dropped;
};

class LogDuplicates : public LogToMemory, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(LogDuplicates, RepeatOfTheLastLineIsDropped)
{
    const DuplicateCase c = GetParam();
    auto log = make(Level::Trace);
    log->output(c.firstLevel, c.first);
    EXPECT_EQ(c.dropped, log->isFilter(c.secondLevel, c.second)) << c.what;
    log->output(c.secondLevel, c.second);
    EXPECT_EQ(c.dropped ? 1u : 2u, lines().size()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogDuplicates,
    ::testing::Values(
        DuplicateCase{"same default message", Level::Error, {"m", "default", "F", 7}, Level::Error,
                      {"m", "default", "F", 7}, true},
        DuplicateCase{"default, other message", Level::Error, {"m", "default", "F", 7}, Level::Error,
                      {"n", "default", "F", 7}, false},
        DuplicateCase{"default, other line", Level::Error, {"m", "default", "F", 7}, Level::Error,
                      {"m", "default", "F", 8}, false},
        DuplicateCase{"default, other file", Level::Error, {"m", "default", "F", 7}, Level::Error,
                      {"m", "default", "G", 7}, false},
        DuplicateCase{"default, other level", Level::Error, {"m", "default", "F", 7}, Level::Warn,
                      {"m", "default", "F", 7}, false},
        DuplicateCase{"default, absent and empty message alike", Level::Warn, {nullptr, "default", nullptr, 1},
                      Level::Warn, {"", "default", "", 1}, true},
        DuplicateCase{"vsf compares position only", Level::Error, {"range 1", "vsf", "V", 9}, Level::Error,
                      {"range 2", "vsf", "V", 9}, true},
        DuplicateCase{"vsf, other line", Level::Error, {"range", "vsf", "V", 9}, Level::Error,
                      {"range", "vsf", "V", 10}, false},
        DuplicateCase{"elapsed never repeats", Level::Info, {"\"x: 1 ms.\"", "elapsed", "E", 3}, Level::Info,
                      {"\"x: 1 ms.\"", "elapsed", "E", 3}, false},
        DuplicateCase{"no category never repeats", Level::Warn, {"m", nullptr, "F", 1}, Level::Warn,
                      {"m", nullptr, "F", 1}, false},
        DuplicateCase{"only the new category chooses the rule", Level::Warn, {"a", "elapsed", "F", 1},
                      Level::Warn, {"b", "vsf", "F", 1}, true}),
    [](const ::testing::TestParamInfo<DuplicateCase> &info) { return std::to_string(info.index); });

TEST_F(LogToMemory, ARunOfRepeatsGivesOneLineUntilSomethingElseComesBetween)
{
    auto log = make(Level::Trace);
    const Log::Text same{"again", "default", "F", 1};
    log->output(Level::Error, same);
    log->output(Level::Error, same);
    log->output(Level::Error, same);
    log->output(Level::Warn, same);
    log->output(Level::Error, same);
    EXPECT_EQ(3u, lines().size());
}

TEST_F(LogToMemory, DroppedLinesLeaveTheRecordAsItWas)
{
    auto log = make(Level::Warn);
    const Log::Text same{"again", "default", "F", 1};
    log->output(Level::Error, same);
    log->output(Level::Info, Log::Text{"below", "default", "G", 2}); // below the minimum
    log->output(Level::Error, same);
    EXPECT_EQ(1u, lines().size());
}

TEST_F(LogToMemory, ForcedLinesIgnoreMinimumAndRepeatsAndResetTheRecord)
{
    auto log = make(Level::Fatal);
    const Log::Text same{"again", "default", "F", 1};
    log->output(same);
    log->output(same);
    log->output(Level::Fatal, same);
    log->output(Level::Fatal, same);
    const auto all = lines();
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ("[force]", fieldsOf(all[0]).tag);
    EXPECT_EQ("[force]", fieldsOf(all[1]).tag);
    EXPECT_EQ("[fatal]", fieldsOf(all[2]).tag);
}

TEST_F(LogToMemory, WithoutSinkNothingIsWrittenAndAttachSwaps)
{
    Log log(Level::Trace);
    EXPECT_FALSE(log.isAvailable());
    log.output(Level::Error, Log::Text{"lost", "default", "F", 1});
    log.output(Log::Text{"lost", "default", "F", 1});

    EXPECT_FALSE(log.attach(stream));
    EXPECT_TRUE(log.isAvailable());
    log.output(Level::Error, Log::Text{"kept", "default", "F", 1});
    EXPECT_EQ(stream, log.attach(nullptr));
    log.output(Level::Error, Log::Text{"lost again", "default", "F", 2});

    const auto all = lines();
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ("kept", fieldsOf(all[0]).message);
    EXPECT_FALSE(Log::makeConsole());
}

TEST_F(LogToMemory, DebugOnlyFormsKeepNoSinkReleaseOnlyFormsDo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("debug.log")).toLocal8Bit();
    EXPECT_FALSE(Log(Log::DebugOnly{}, stream, Level::Trace).isAvailable());
    EXPECT_FALSE(Log(Log::DebugOnly{}, path.constData(), Level::Trace).isAvailable());
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path)));
    EXPECT_TRUE(Log(Log::ReleaseOnly{}, stream, Level::Trace).isAvailable());
    EXPECT_TRUE(Log(Log::ReleaseOnly{}, path.constData(), Level::Trace).isAvailable());
}

// The sink's locale (and the process's) has no say in how numbers look.
TEST_F(LogToMemory, NumbersIgnoreTheLocale)
{
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '\''; }
        std::string do_grouping() const override { return "\1"; }
    };
    const std::locale grouped(std::locale::classic(), new Grouping);
    const std::locale previous = std::locale::global(grouped);
    stream->imbue(grouped);
    auto log = make(Level::Trace);
    log->output(Level::Warn, Log::Text{"m", "default", "F", 12345});
    std::locale::global(previous);
    EXPECT_EQ("F:12345", fieldsOf(lines().at(0)).file);
}

std::string readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

TEST(LogFile, AppendsToWhatEarlierRunsWrote)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Ombrel.log"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    {
        Log log(path.toLocal8Bit().constData(), Level::Trace);
        ASSERT_TRUE(log.isAvailable());
        log.output(Level::Warn, Log::Text{"this run", "default", "F", 1});
        // Flushed at once: visible before the log goes.
        EXPECT_NE(std::string::npos, readFile(path).find("this run"));
    }
    const std::string text = readFile(path);
    EXPECT_EQ(0u, text.find("earlier run\n[warn]\t"));
}

TEST(LogFile, LinesWaitInMemoryUntilTheFolderExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("profile"));
    const QString path = QDir(folder).filePath(QStringLiteral("Ombrel.log"));
    auto log = std::make_shared<Log>(path.toLocal8Bit().constData(), Level::Trace);
    ASSERT_TRUE(log->isAvailable());
    log->output(Level::Warn, Log::Text{"waiting", "default", "F", 1});
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("written meanwhile\n");
    }
    log.reset();
    const std::string text = readFile(path);
    EXPECT_EQ(0u, text.find("written meanwhile\n[warn]\t"));
    EXPECT_NE(std::string::npos, text.find("\twaiting\n"));
}

TEST(LogFile, LinesAreLostWhenTheFileNeverOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("missing/Ombrel.log"));
    {
        Log log(path.toLocal8Bit().constData(), Level::Trace);
        log.output(Level::Warn, Log::Text{"lost", "default", "F", 1});
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(LogFilename, ShowsTheScrambledNameWithoutFolder)
{
    const std::string name = Log::toFilename("/home/build/src/foundation/Utility/Thread.cpp");
    EXPECT_EQ(arc_debug_obfuscate_filename("Thread.cpp").toStdString(), name);
    EXPECT_EQ(std::string::npos, name.find('/'));
    EXPECT_EQ(name, Log::toFilename("Thread.cpp"));
    EXPECT_EQ("", Log::toFilename(""));
}

TEST_F(LogToMemory, ReportShowsTheScrambledSourceName)
{
    auto log = make(Level::Trace);
    const Application::ILogSink &sink = *log;
    EXPECT_TRUE(sink.isAvailable());
    sink.report(3, "vsf", "value rounded", "/src/vsf/voice_base/vsf_blk_amp.cpp", 310);
    sink.report(0, "vsf", "other message, same place", "/src/vsf/voice_base/vsf_blk_amp.cpp", 310);
    sink.report(0, "vsf", "same level, same place", "/src/vsf/voice_base/vsf_blk_amp.cpp", 310);
    sink.report(3, "vsf", nullptr, nullptr, -1);
    const auto all = lines();
    ASSERT_EQ(3u, all.size());
    const Fields f = fieldsOf(all[0]);
    EXPECT_EQ("[error]", f.tag);
    EXPECT_EQ("vsf", f.category);
    EXPECT_EQ(Log::toFilename("vsf_blk_amp.cpp") + ":310", f.file);
    EXPECT_EQ("value rounded", f.message);
    EXPECT_EQ("[trace]", fieldsOf(all[1]).tag);
    EXPECT_EQ("#n/a", fieldsOf(all[2]).file);
}

// Many threads write to one log at once: every line comes out whole, and
// the duplicate test sees one writer at a time.
TEST_F(LogToMemory, WritersOnSeveralThreadsGetWholeLines)
{
    auto log = make(Level::Trace);
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            const std::string message = "writer " + std::to_string(t);
            for (int i = 0; i < kLines; ++i) {
                // Each entry twice in a row from its own thread: the second is
                // dropped only when no other line came between.
                log->output(Level::Warn, Log::Text{message.c_str(), "elapsed", "W", i});
                log->output(Level::Error, Log::Text{message.c_str(), "default", "W", t * kLines + i});
            }
        });
    }
    for (auto &w : writers)
        w.join();
    const auto all = lines();
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kLines * 2), all.size());
    for (const auto &line : all) {
        const Fields f = fieldsOf(line);
        ASSERT_TRUE(f.tag == "[warn]" || f.tag == "[error]") << line;
        ASSERT_EQ(0u, f.message.find("writer ")) << line;
    }
}

// The toolkit's messages reach the process log.
class LogFromToolkit : public LogToMemory {
protected:
    void SetUp() override
    {
        m_previousLog = Log::setProcessLog(std::make_shared<Log>(stream, Level::Trace));
        m_previousHandler = qInstallMessageHandler(&Log::fromQtMsg);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        Log::setProcessLog(m_previousLog);
    }

private:
    std::shared_ptr<Log> m_previousLog;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(LogFromToolkit, MessageTypesMapToLevels)
{
    QMessageLogger("/src/Application/Here.cpp", 10, "void f()").debug("d");
    QMessageLogger("/src/Application/Here.cpp", 11, "void f()").info("i");
    QMessageLogger("/src/Application/Here.cpp", 12, "void f()").warning("w");
    QMessageLogger("/src/Application/Here.cpp", 13, "void f()").critical("c");
    const auto all = lines();
    ASSERT_EQ(4u, all.size());
    const char *tags[] = {"[info]", "[info]", "[warn]", "[error]"};
    const char *texts[] = {"d", "i", "w", "c"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Fields f = fieldsOf(all[i]);
        EXPECT_EQ(tags[i], f.tag);
        EXPECT_EQ("default", f.category);
        EXPECT_EQ(Log::toFilename("Here.cpp") + ":" + std::to_string(10 + i), f.file);
        EXPECT_EQ(texts[i], f.message);
    }
}

TEST_F(LogFromToolkit, ElapsedRecordsBecomeInformationLines)
{
    {
        arc_LogElapsed record("execution_time", ArcDetail::CheckPoint{"main.cpp", 245, ""});
    }
    const auto all = lines();
    ASSERT_EQ(1u, all.size());
    const Fields f = fieldsOf(all[0]);
    EXPECT_EQ("[info]", f.tag);
    EXPECT_EQ("elapsed", f.category);
    EXPECT_EQ(Log::toFilename("main.cpp") + ":245", f.file);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\"execution_time: \\d+ ms\\.\"$"))
                    .match(QString::fromStdString(f.message))
                    .hasMatch())
        << f.message;
}

TEST_F(LogFromToolkit, RepeatedCriticalFromOnePlaceIsWrittenOnce)
{
    for (int i = 0; i < 3; ++i)
        QMessageLogger("/src/x/Same.cpp", 5, "void g()").critical("same");
    QMessageLogger("/src/x/Same.cpp", -1, "void g()").warning("no line");
    const auto all = lines();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(Log::toFilename("Same.cpp"), fieldsOf(all[1]).file);
}

TEST_F(LogFromToolkit, DefaultMinimumKeepsOnlyWarningsAndWorse)
{
    Log::setProcessLog(std::make_shared<Log>(stream, Level::Warn));
    QMessageLogger("a.cpp", 1, "f").debug("d");
    arc_LogElapsed("quiet", ArcDetail::CheckPoint{"b.cpp", 2, "f"}).stop();
    QMessageLogger("a.cpp", 3, "f").warning("w");
    const auto all = lines();
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ("w", fieldsOf(all[0]).message);
}

TEST_F(LogFromToolkit, WithoutProcessLogNothingHappens)
{
    const auto previous = Log::setProcessLog(nullptr);
    EXPECT_TRUE(previous);
    EXPECT_FALSE(Log::processLog());
    QMessageLogger("a.cpp", 1, "f").warning("nowhere");
    EXPECT_TRUE(stream->str().empty());
}

// A toolkit message the log writes is the line output writes for its text,
// category, scrambled file name and line; a message below the minimum
// leaves the log as it was, the last line its duplicate test looks at too.
TEST_F(LogFromToolkit, WrittenMessagesAreTheLinesOutputWritesAndDroppedOnesLeaveNoTrace)
{
    Log::setProcessLog(std::make_shared<Log>(stream, Level::Warn));
    struct Case {
        QtMsgType type;
        Level::Type level;
        const char *file;
        int line;
        const char *text;
    };
    const Case cases[] = {
        {QtWarningMsg, Level::Warn, "/src/app/Écrit.cpp", 7, "premier \xc3\xa9t\xc3\xa9"},
        {QtCriticalMsg, Level::Error, "Other.cpp", -1, "no line"},
        {QtWarningMsg, Level::Warn, nullptr, 3, "no file"},
    };
    auto same = std::make_shared<std::stringstream>();
    const Log direct(same, Level::Warn);
    for (const Case &c : cases) {
        stream->str(std::string());
        const QString message = QString::fromUtf8(c.text);
        Log::fromQtMsg(c.type, QMessageLogContext(c.file, c.line, "void f()", "default"), message);
        same->str(std::string());
        const std::string file = c.file ? Log::toFilename(c.file) : std::string();
        direct.output(c.level, Log::Text{message.toLocal8Bit().constData(), "default", file.c_str(), c.line});
        const auto written = lines(), expected = linesOf(*same);
        ASSERT_EQ(1u, written.size()) << c.text;
        ASSERT_EQ(1u, expected.size()) << c.text;
        const Fields a = fieldsOf(written[0]), b = fieldsOf(expected[0]);
        EXPECT_EQ(b.tag, a.tag);
        EXPECT_EQ(b.category, a.category);
        EXPECT_EQ(b.file, a.file);
        EXPECT_EQ(b.message, a.message);
    }
    // The warning repeats the last line; a debug message in between is
    // dropped and leaves the repeat a repeat.
    stream->str(std::string());
    const QMessageLogContext here("a.cpp", 9, "f", "default");
    Log::fromQtMsg(QtWarningMsg, here, QStringLiteral("again"));
    Log::fromQtMsg(QtDebugMsg, QMessageLogContext("b.cpp", 1, "f", "default"), QStringLiteral("dropped"));
    Log::fromQtMsg(QtInfoMsg, here, QStringLiteral("again"));
    Log::fromQtMsg(QtWarningMsg, here, QStringLiteral("again"));
    const auto all = lines();
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ("again", fieldsOf(all[0]).message);
}

// Whether a toolkit message is written anywhere: known only while the
// process log's handler is installed for it, and then exactly whether the
// message adds a line.
class LogHandlerInstalled : public LogToMemory {
protected:
    void SetUp() override { m_previousLog = Log::processLog(); }
    void TearDown() override
    {
        if (m_installed)
            qInstallMessageHandler(m_previousHandler);
        Log::setProcessLog(m_previousLog);
    }
    void install()
    {
        const QtMessageHandler previous = Log::installMessageHandler();
        if (!m_installed)
            m_previousHandler = previous;
        m_installed = true;
    }

private:
    std::shared_ptr<Log> m_previousLog;
    QtMessageHandler m_previousHandler = nullptr;
    bool m_installed = false;
};

TEST_F(LogHandlerInstalled, AMessageIsWrittenExactlyWhenTheLogWouldWriteIt)
{
    const Level::Type minima[] = {Level::Trace, Level::Info, Level::Warn, Level::Error, Level::Fatal, Level::System};
    const QtMsgType types[] = {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg};
    int written = 0, dropped = 0;
    for (const Level::Type minimum : minima) {
        for (const QtMsgType type : types) {
            stream->str(std::string());
            Log::setProcessLog(std::make_shared<Log>(stream, minimum));
            install();
            const bool wanted = Log::isQtMsgWritten(type);
            qt_message_output(type, QMessageLogContext("c.cpp", 2, "f", "default"), QStringLiteral("m"));
            EXPECT_EQ(wanted ? 1u : 0u, lines().size()) << "minimum " << minimum << ", type " << type;
            ++(wanted ? written : dropped);
        }
    }
    EXPECT_GT(written, 0);
    EXPECT_GT(dropped, 0);
    // Without a sink or without a log nothing is written.
    Log::setProcessLog(std::make_shared<Log>(Level::Trace));
    install();
    EXPECT_FALSE(Log::isQtMsgWritten(QtCriticalMsg));
    Log::setProcessLog(nullptr);
    install();
    EXPECT_FALSE(Log::isQtMsgWritten(QtCriticalMsg));
}

TEST_F(LogHandlerInstalled, WithoutTheInstallationEveryMessageMayBeWritten)
{
    // A handler installed by other means is not known: its messages are
    // written, whatever the process log would do.
    Log::setProcessLog(std::make_shared<Log>(Level::Warn));
    EXPECT_TRUE(Log::isQtMsgWritten(QtDebugMsg));
    Log::setProcessLog(nullptr);
    EXPECT_TRUE(Log::isQtMsgWritten(QtDebugMsg));
    // Setting the process log again forgets the installation.
    install();
    EXPECT_FALSE(Log::isQtMsgWritten(QtDebugMsg));
    Log::setProcessLog(std::make_shared<Log>(Level::Warn));
    EXPECT_TRUE(Log::isQtMsgWritten(QtDebugMsg));
}

TEST(ProcessLog, ReplacingItReleasesTheEarlierOne)
{
    const auto outer = Log::processLog();
    auto first = std::make_shared<Log>(Level::Warn);
    std::weak_ptr<Log> watch = first;
    Log::setProcessLog(std::move(first));
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock(), Log::setProcessLog(outer));
    EXPECT_TRUE(watch.expired());
}

} // namespace

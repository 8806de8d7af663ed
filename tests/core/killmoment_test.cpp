// A step that changes flights, killed at each call that changes a file: the next opening shows one
// logbook whole (the one before the step or the one after it; a batch: the flights before and some
// of the new ones), passes the check, and holds a running total that is the counted flight time
// plus the offset the pilot set by hand.
#include "flightbook/flightbook.h"
#include "logbookfixture.h"
#include "settings/settingkeys.h"
#include "storage/backuprotation.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDirIterator>
#include <atomic>
#include <functional>

namespace {

// Armed in a child process: the K-th call that changes a file ends the process before the call,
// as a kill does.
std::atomic<int> g_killAt{0};
std::atomic<int> g_calls{0};

void killHere() {
    if (g_killAt.load() > 0 && ++g_calls == g_killAt.load()) ::_exit(137);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
    if (fd > 2) killHere();
    return ::syscall(SYS_write, fd, buf, count);
}
extern "C" int rename(const char* from, const char* to) {
    killHere();
    return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    killHere();
    return int(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    killHere();
    return int(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}
extern "C" int unlink(const char* path) {
    killHere();
    return int(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

namespace velmarsk::test {
namespace {

constexpr qint64 kOffset = 500;  // minutes the pilot flew before this logbook

void copyFolder(const QString& from, const QString& to) {
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(info.filePath()));
        if (info.isDir())
            QDir().mkpath(target);
        else
            QFile::copy(info.filePath(), target);
    }
}

class KillMomentTest : public LogbookFixture {
protected:
    // Each flight as its bytes and texts, in date order.
    QStringList flights() {
        QStringList out;
        for (int p = 1; p <= book->FlightCount(); ++p) {
            FlightRecord r;
            StringRecord s;
            EXPECT_TRUE(book->ReadFlight(p, r));
            EXPECT_TRUE(book->ReadStringRecord(p, s));
            out << QString::fromLatin1(r.toBytes().toHex()) + QLatin1Char('|') + s.Routing +
                       QLatin1Char('|') + s.Comment;
        }
        return out;
    }
    qint64 counted() {
        qint64 minutes = 0;
        for (int p = 1; p <= book->FlightCount(); ++p) {
            FlightRecord r;
            EXPECT_TRUE(book->ReadFlight(p, r));
            minutes += FlightBook::countedMinutes(r);
        }
        return minutes;
    }

    // A logbook of four flights with two dated copies, and a total set by hand kOffset above its
    // flights. The older copy has a flight and a name the logbook no longer has, and the logbook has
    // been sorted since, so that its names and texts lie elsewhere than the copy's: a mix of the two
    // shows. Left closed.
    void makeStart() {
        openNew();
        {
            FlightBook service(*book, *settings);
            ASSERT_GT(
                service.AddFlight(flight(day(1), 600, {QStringLiteral("P"), QStringLiteral("Adler")}, 41),
                                  texts(QStringLiteral("R1"))),
                0);
            for (int d = 2; d <= 3; ++d)
                ASSERT_GT(
                    service.AddFlight(flight(day(d), 600, {}, 40 + d), texts(QStringLiteral("R%1").arg(d))),
                    0);
        }
        ASSERT_TRUE(reopen());
        {
            FlightBook service(*book, *settings);
            ASSERT_TRUE(service.DeleteFlight(1));
            ASSERT_EQ(service.ChangeFlight(
                          1, flight(day(2), 600, {QStringLiteral("CP"), QStringLiteral("Zander")}, 50),
                          texts(QStringLiteral("NEU"))),
                      1);
            for (int d = 4; d <= 5; ++d)
                ASSERT_GT(
                    service.AddFlight(flight(day(d), 600, {}, 70 + d), texts(QStringLiteral("R%1").arg(d))),
                    0);
            NullProgress progress;
            const SortResult sorted = book->SortAndCompact(true, progress);
            ASSERT_TRUE(sorted.completed);
            ASSERT_GT(sorted.namesRemoved, 0);
        }
        ASSERT_TRUE(reopen());
        {
            FlightBook service(*book, *settings);
            service.setRunningTotal(qint32(counted() + kOffset));
        }
        book.reset();
        ASSERT_EQ(BackupRotation(dir.path()).list().size(), 2);
    }

    // Runs step on the logbook in a child process killed at its k-th call that changes a file (0:
    // never); true when it was killed.
    bool runKilledAt(int k, const std::function<void(FlightBook&)>& step) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            Settings s(path("tarnoki.ini"));
            ScriptedInteraction childUi;
            Logbook b(dir.path(), s, childUi);
            if (!b.open()) ::_exit(3);
            FlightBook service(b, s);
            g_calls = 0;
            g_killAt = k;
            step(service);
            b.CloseLogbook();
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        const int code = WEXITSTATUS(status);
        EXPECT_TRUE(code == 0 || code == 137) << code;
        return code == 137;
    }
};

TEST_F(KillMomentTest, AStepKilledAtAnyWriteLeavesOneWholeLogbookAndATotalThatFits) {
    enum class Kind { Whole, Batch };  // Batch: flights before and some of the new ones
    struct Step {
        const char* what;
        Kind kind;
        std::function<void(FlightBook&)> run;
    };
    const Step steps[] = {
        {"restore of the older copy", Kind::Whole,
         [](FlightBook& s) {
             s.RestoreFromBackup(BackupRotation(s.logbook().dataDir()).list().first().name);
         }},
        {"import of four flights", Kind::Batch,
         [](FlightBook& s) {
             s.beginBatch();
             for (int d = 10; d <= 13; ++d) {
                 FlightRecord r =
                     testFlight(s.logbook().names(), day(d), 600, 30 + d,
                                {QStringLiteral("P"), QStringLiteral("Meier")}, QStringLiteral("84+01"));
                 if (d == 12) r.SimDay = r.Ate;  // counts nothing
                 StringRecord t;
                 t.Routing = QStringLiteral("I%1").arg(d);
                 s.AddFlight(r, t);
             }
             s.endBatch();
         }},
        {"change of a flight's time", Kind::Whole,
         [](FlightBook& s) {
             FlightRecord r;
             StringRecord t;
             s.logbook().ReadFlight(2, r);
             s.logbook().ReadStringRecord(2, t);
             r.Ate = 95;
             s.ChangeFlight(2, r, t);
         }},
        {"deletion", Kind::Whole, [](FlightBook& s) { s.DeleteFlight(4); }},
    };
    makeStart();
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    copyFolder(dir.path(), start.path());

    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        copyFolder(start.path(), dir.path());
        ASSERT_TRUE(reopen());
        const QStringList before = flights();
        book.reset();
        ASSERT_FALSE(runKilledAt(0, step.run));
        ASSERT_TRUE(reopen());
        const QStringList after = flights();
        ASSERT_NE(after, before);
        EXPECT_EQ(settings->integer(setting::USER::GESAMTSTUNDEN), counted() + kOffset);
        book.reset();

        int kills = 0;
        bool toldFinished = false;
        for (int k = 1; k < 500; ++k) {
            SCOPED_TRACE(k);
            copyFolder(start.path(), dir.path());
            if (!runKilledAt(k, step.run)) break;
            ++kills;
            ui.asked.clear();
            ASSERT_TRUE(reopen()) << ui.texts().join(QLatin1Char('\n')).toStdString();
            toldFinished =
                toldFinished || ui.texts().join(QLatin1Char('\n')).contains(QStringLiteral("abgeschlossen"));
            const QStringList got = flights();
            if (step.kind == Kind::Whole) {
                EXPECT_TRUE(got == before || got == after) << got.join(QLatin1Char('\n')).toStdString();
            } else {
                for (const QString& f : before) EXPECT_TRUE(got.contains(f)) << f.toStdString();
                for (const QString& f : got) EXPECT_TRUE(after.contains(f)) << f.toStdString();
            }
            EXPECT_EQ(settings->integer(setting::USER::GESAMTSTUNDEN), counted() + kOffset);
            // Texts a killed deletion left live are retired by the opening after the one that
            // rebuilt the index, as velmarsk-cli check sees them.
            ASSERT_TRUE(reopen());
            const QStringList problems = book->check();
            EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
            book.reset();
        }
        EXPECT_GT(kills, 5);
        // A restore cut short between its renames is finished at the next opening, and the pilot is told.
        if (QString::fromLatin1(step.what).startsWith(QLatin1String("restore"))) {
            EXPECT_TRUE(toldFinished);
        }
    }
}

}  // namespace
}  // namespace velmarsk::test

#include "storage/textframer.h"
#include "storage/blockreader.h"
#include "storage/stringrecord.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velmarsk {
namespace {

struct Framed {
    qint64 pos;
    StringRecord::Frame frame;
};

// The records as a pass over the whole file in memory frames them, one at a time.
std::vector<Framed> frameInMemory(const QByteArray& bytes) {
    std::vector<Framed> out;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const StringRecord::Frame f = StringRecord::frame(QByteArrayView(bytes).sliced(pos));
        out.push_back({pos, f});
        pos += std::max<qsizetype>(f.size, 1);
    }
    return out;
}

struct Shape {
    const char* name;
    int records;
    int longText;      // one text of this many bytes in the middle, 0 for none
    int damagedEvery;  // every so many records some bytes without a tag, 0 for never
    int cutTail;       // bytes cut off the end, so that the last record is whole no more
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

// Texts of 0 to 200 characters, keys with 0 bytes in them now and then.
QByteArray makeFile(const Shape& shape, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes;
    for (int i = 0; i < shape.records; ++i) {
        if (shape.damagedEvery > 0 && i % shape.damagedEvery == shape.damagedEvery - 1)
            bytes.append(QByteArray("TOl\0xy\0\0\0ab", 11).left(int(random() % 11)));
        bytes.append("TOlm", 5);  // the tag and its 0 byte
        for (int k = 0; k < 4; ++k) bytes.append(char(random() % 4 == 0 ? 0 : random() % 256));
        const int routing =
            i == shape.records / 2 && shape.longText > 0 ? shape.longText : int(random() % 200);
        bytes.append(QByteArray(routing, 'R'));
        bytes.append('\0');
        bytes.append(QByteArray(int(random() % 3 == 0 ? 0 : random() % 100), 'C'));
        bytes.append('\0');
    }
    bytes.chop(shape.cutTail);
    return bytes;
}

class TextFramerTest : public ::testing::TestWithParam<Shape> {};

// Several thousand records cross block edges at every place of a record.
TEST_P(TextFramerTest, FramesAsAPassInMemoryDoes) {
    const Shape shape = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const QByteArray bytes = makeFile(shape, seed);
        QFile file(dir.filePath(QStringLiteral("Flug.str")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));

        const std::vector<Framed> expected = frameInMemory(bytes);
        // Record by record, and in one pass over all of them.
        std::vector<Framed> byNext, byPass;
        TextFramer one(file, bytes.size());
        qint64 pos = -1;
        StringRecord::Frame f;
        while (one.next(&pos, &f)) byNext.push_back({pos, f});
        EXPECT_TRUE(one.ok()) << one.error().toStdString();
        TextFramer all(file, bytes.size());
        EXPECT_TRUE(all.forEach([&](qint64 at, const StringRecord::Frame& frame) {
            byPass.push_back({at, frame});
            return true;
        })) << all.error().toStdString();
        for (const std::vector<Framed>* got : {&byNext, &byPass}) {
            ASSERT_EQ(got->size(), expected.size()) << "seed " << seed;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const Framed& g = (*got)[i];
                const Framed& e = expected[i];
                ASSERT_EQ(g.pos, e.pos) << "record " << i << ", seed " << seed;
                ASSERT_EQ(g.frame.size, e.frame.size) << "record " << i << ", seed " << seed;
                ASSERT_EQ(g.frame.validTag, e.frame.validTag) << "record " << i << ", seed " << seed;
                ASSERT_EQ(g.frame.Date, e.frame.Date) << "record " << i << ", seed " << seed;
                ASSERT_EQ(g.frame.Atd, e.frame.Atd) << "record " << i << ", seed " << seed;
            }
        }
        file.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TextFramerTest,
                         ::testing::Values(Shape{"empty", 0, 0, 0, 0}, Shape{"sound", 20000, 0, 0, 0},
                                           Shape{"text longer than two blocks", 3000,
                                                 int(2 * BlockReader::kBlockSize) + 50000, 0, 0},
                                           Shape{"damaged bytes between records", 20000, 0, 7, 0},
                                           Shape{"ends inside a text", 5000, 0, 0, 3},
                                           Shape{"cut in the middle of a record", 5000, 0, 0, 150}),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A file shorter than the pass expects is a failed read, not a shorter logbook.
TEST(TextFramer, ReadFailureEndsThePass) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = makeFile({"sound", 20000, 0, 0, 0}, 1);
    QFile file(dir.filePath(QStringLiteral("Flug.str")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TextFramer framer(file, bytes.size() + 1000);
    qint64 pos = 0;
    StringRecord::Frame f;
    qint64 last = -1;
    while (framer.next(&pos, &f)) last = pos;
    EXPECT_FALSE(framer.ok());
    EXPECT_FALSE(framer.error().isEmpty());
    EXPECT_LT(last, bytes.size());

    TextFramer pass(file, bytes.size() + 1000);
    last = -1;
    EXPECT_FALSE(pass.forEach([&](qint64 at, const StringRecord::Frame&) {
        last = at;
        return true;
    }));
    EXPECT_FALSE(pass.error().isEmpty());
    EXPECT_LT(last, bytes.size());
}

}  // namespace
}  // namespace velmarsk

/*
 * Feeds byte strings to NdjsonReader and compares the objects it emits and its malformed flag.
 * readInPieces plays one stream through a new reader, and readAtEveryCut repeats that for each
 * split into two pieces and expects the same outcome, so the tables cover chunk borders as well as
 * content.
 */
#include "app/backend_link/ndjson_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zivo::assistant {
namespace {

struct Read {
    std::vector<std::string> objects;  // compact JSON of every object emitted
    bool malformed = false;
};

Read readInPieces(const std::vector<QByteArray>& pieces) {
    NdjsonReader reader;
    Read read;
    const auto keep = [&](const std::vector<Json>& objects) {
        for (const Json& object : objects) read.objects.push_back(object.dump());
    };
    for (const QByteArray& piece : pieces) keep(reader.feed(piece));
    // Without this call a last line that has no line feed would be lost. After a malformed piece
    // it adds nothing.
    keep(reader.finish());
    read.malformed = reader.malformed();
    return read;
}

// Every cut of the bytes into two pieces must read like the whole.
Read readAtEveryCut(const QByteArray& bytes) {
    const Read whole = readInPieces({bytes});
    // Cuts run from 1 to size - 1, so neither piece is empty; for an empty string only the whole
    // is read.
    for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
        const Read split = readInPieces({bytes.left(cut), bytes.mid(cut)});
        EXPECT_EQ(split.objects, whole.objects) << "cut at " << cut;
        EXPECT_EQ(split.malformed, whole.malformed) << "cut at " << cut;
    }
    return whole;
}

TEST(NdjsonReader, ReadsStreamsAtEveryCut) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::string> objects;
    };
    // In the first case é takes two bytes and the emoji four, so some cuts fall inside a
    // character.
    const Case cases[] = {
        {"a character cut between chunks",
         "{\"text\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}\n",
         {"{\"text\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}"}},
        {"CRLF line ends", "{\"a\":1}\r\n{\"b\":2}\r\n", {"{\"a\":1}", "{\"b\":2}"}},
        {"no final line feed", "{\"a\":1}\n  {\"type\":\"result\"}  ", {"{\"a\":1}", "{\"type\":\"result\"}"}},
        {"two results in order",
         "{\"type\":\"result\",\"n\":1}\n{\"type\":\"result\",\"n\":2}\n",
         {"{\"type\":\"result\",\"n\":1}", "{\"type\":\"result\",\"n\":2}"}},
        {"a line that is not JSON is skipped", "{\"a\":1}\nnot json\n{\"b\":2}\n", {"{\"a\":1}", "{\"b\":2}"}},
        {"values that are not objects are skipped", "[1,2]\n\"text\"\n7\nnull\n{\"c\":3}\n", {"{\"c\":3}"}},
        {"empty and blank lines", "\n \n\t\n{\"d\":4}\n\n", {"{\"d\":4}"}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = readAtEveryCut(c.bytes);
        EXPECT_EQ(read.objects, c.objects);
        EXPECT_FALSE(read.malformed);
    }
}

TEST(NdjsonReader, MalformedUtf8FailsTheStream) {
    // The unfinished character, 0xE2 0x82, becomes malformed only at finish, after the line before
    // it has been emitted; the other cases already fail in feed.
    const QByteArray cases[] = {
        "{\"a\":\"\xFF\"}\n",              // a byte that never occurs in UTF-8
        "{\"a\":\"\xC0\xAF\"}\n",          // an overlong form
        "{\"a\":\"\xED\xA0\x80\"}\n",      // a surrogate
        "{\"a\":\"\xF4\x90\x80\x80\"}\n",  // past U+10FFFF
        "{\"a\":\"\x80\"}\n",              // a stray continuation byte
        "{\"a\":1}\n{\"b\":\"\xE2\x82",    // a character the stream never finishes
        "\xC3({\"a\":1}\n",                // malformed outside any string
    };
    for (const QByteArray& bytes : cases) {
        const Read read = readAtEveryCut(bytes);
        EXPECT_TRUE(read.malformed) << bytes.toHex().toStdString();
    }
}

TEST(NdjsonReader, ObjectsBeforeTheMalformedChunkAreKeptAndNothingAfter) {
    // The middle piece holds a complete line before its bad byte, yet that object is dropped,
    // because a piece is checked in full before its lines are decoded.
    const Read read = readInPieces({"{\"a\":1}\n", "{\"b\":2}\n\xFF\n", "{\"c\":3}\n"});
    EXPECT_EQ(read.objects, std::vector<std::string>{"{\"a\":1}"});
    EXPECT_TRUE(read.malformed);
}

}  // namespace
}  // namespace zivo::assistant

/*
 * Drives TUUDecoder over texts held in a test store and checks its state, its error, the reported
 * events and the bytes on disk. The fixture sets up an output directory under a temporary root and
 * logs the decoder's callbacks in FEvents. Well-formed input mostly comes from Encoded, which runs
 * the real encoder; tests then drop, damage or insert lines by index, counting on two header lines
 * before the data and four trailer lines after it. Joined turns the lines back into text and
 * Decode feeds it in. A cancelled or failed decode must leave the output directory as it was.
 */
#include "uucodec/uu_decoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/exceptions.h"
#include "uu_store_fixture.h"
#include "uu_test_support.h"
#include "uucodec/uu_encoder.h"

namespace {

using uutest::GeneratedBytes;
using Lines = std::vector<std::string>;

std::string Joined(const Lines& L, const std::string& LineEnd = "\r\n") {
  std::string text;
  for (const auto& line : L) text += line + LineEnd;
  return text;
}

// The lines as a relay leaves them that turns grave accents into blanks and strips trailing blanks.
Lines Stripped(Lines L) {
  for (auto& line : L) {
    line = uutest::GravesToSpaces(line);
    // For a line of blanks only, find_last_not_of returns npos and npos + 1 wraps to 0, so the
    // whole line goes. The grave accent that closes a file's data therefore becomes an empty line.
    line.erase(line.find_last_not_of(' ') + 1);
  }
  return L;
}

// Bytes whose every 45-byte line ends in zero bytes, so that its encoded line ends in grave accents.
std::string BytesEndingLinesInZeros(std::size_t Count) {
  std::string bytes = GeneratedBytes(Count, 21);
  for (std::size_t i = 0; i < Count; ++i) {
    // Offsets 39 to 44 are two groups of three bytes, so the last eight of the line's 61
    // characters encode zero. A shorter last line is touched only if it has more than 39 bytes;
    // the last 10 of 1000 bytes stay as generated.
    if (i % 45 >= 39) bytes[i] = '\0';
  }
  return bytes;
}

// Tests may put their own handlers in place of the logging ones; an OnEndDecode of their own
// should log through End, so that the strings stay comparable. One decoder serves the whole test,
// so state left by one Decode would show in the next. FOut is initialized from FRoot and must stay
// declared after it.
class UUDecoderTest : public ::testing::Test {
 protected:
  UUDecoderTest() {
    // The directory must be there before Decode runs, as the decoder raises EFCreateError for a
    // missing one.
    std::filesystem::create_directory(FOut);
    FDecoder.OutputDirectory = FOut;
    FDecoder.OnStartDecode = [this](TUUDecoder& Sender, std::string& Name, bool&) {
      EXPECT_EQ(&Sender, &FDecoder);
      FEvents.push_back("start " + Name);
    };
    FDecoder.OnEndDecode = [this](TUUDecoder&, TUdStates State, TUUErrors Error, const std::string& Name) {
      // State and error are logged as numbers. End builds the same string for the expected events,
      // so the two formats must change together.
      FEvents.push_back("end " + Name + " " + std::to_string(State) + " " + std::to_string(Error));
    };
  }

  // The lines our encoder writes for Bytes under Name.
  Lines Encoded(const std::string& Bytes, const std::string& Name = "data.bin") {
    // Every call overwrites the one file input in the root, which is why a listing of the root
    // shows it next to out.
    uutest::WriteFile(FRoot / "input", Bytes);
    uutest::TStore store;
    bool cancel = false;
    // The store is empty, so it ends up holding the encoding alone: the Section and begin lines,
    // the data lines, the grave accent, end, the section sum and the file sum. The index
    // arithmetic in the tests rests on this order.
    TUUEncoder().Encode(FRoot / "input", Name, store.Text, 0, cancel);
    Lines lines;
    std::string text = store.All();
    // An empty store takes LF.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(text.substr(at, end - at));
    }
    return lines;
  }

  // The store lives only for the call, so what a test asks the decoder afterwards must not depend
  // on the text.
  void Decode(const std::string& Text, Longint StartPos = 0) {
    uutest::TStore store(Text);
    FDecoder.Decode(store.Text, StartPos);
  }

  std::string Output(const std::string& Name) { return uutest::ReadFile(FOut + "/" + Name); }
  std::vector<std::string> OutputEntries() { return FRoot.Entries("out"); }
  static std::string End(const std::string& Name, TUdStates State, TUUErrors Error = ueNone) {
    return "end " + Name + " " + std::to_string(State) + " " + std::to_string(Error);
  }

  uutest::TTempDir FRoot;
  const std::string FOut = FRoot / "out";
  TUUDecoder FDecoder;
  std::vector<std::string> FEvents;
};

TEST_F(UUDecoderTest, DecodesOurEncodingWithBothChecksums) {
  // One short line, one full line, one byte more than 100 full lines, and a long file whose last
  // line holds 10 bytes.
  for (const std::size_t size : {1u, 45u, 4501u, 100000u}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string bytes = GeneratedBytes(size, static_cast<unsigned>(size));
    FEvents.clear();
    // The file is in place when its end is reported.
    std::string atEnd;
    // Reading the file inside the handler catches it at the moment of the report; a read after
    // Decode would pass even if the file came into place later. The handler refers to a local of
    // this round, so each round installs a new one.
    FDecoder.OnEndDecode = [&](TUUDecoder&, TUdStates State, TUUErrors Error, const std::string& Name) {
      FEvents.push_back(End(Name, State, Error));
      atEnd = Output(Name);
    };
    Decode("Hi,\r\nthe file:\r\n\r\n" + Joined(Encoded(bytes)) + "-- \r\nme\r\n");
    EXPECT_EQ(FEvents, (std::vector<std::string>{"start data.bin", End("data.bin", udComplete)}));
    EXPECT_EQ(atEnd, bytes);
    // The single entry also shows that no temporary file stays behind.
    EXPECT_EQ(OutputEntries(), std::vector<std::string>{"data.bin"});
    EXPECT_EQ(FDecoder.State(), udComplete);
    EXPECT_EQ(FDecoder.Error(), ueNone);
  }
}

// Sharutils writes no checksum lines, ends lines with LF, and writes zero as the grave accent; mail
// systems may turn those into spaces and the line ends into CR LF.
TEST_F(UUDecoderTest, DecodesSharutilsUuencodeOutput) {
  ASSERT_PEER_INSTALLED("uuencode", "sharutils");
  // 44 and 46 lie on either side of a full line. 1 and 46 leave a last group of one byte, 44 one
  // of two bytes.
  for (const std::size_t size : {1u, 3u, 44u, 45u, 46u, 1000u, 65536u}) {
    const std::string bytes = GeneratedBytes(size, 77 + static_cast<unsigned>(size));
    uutest::WriteFile(FRoot / "input", bytes);
    ASSERT_EQ(uutest::RunProgram({"uuencode", FRoot / "input", "peer.bin"}, FRoot / "peer.uue"), 0);
    const std::string peer = uutest::ReadFile(FRoot / "peer.uue");
    // Without a grave accent in the peer's output, the variant with spaces would equal the first
    // one and test nothing.
    ASSERT_NE(peer.find('`'), std::string::npos);
    const std::pair<const char*, std::string> variants[] = {
        {"graves", peer}, {"spaces", uutest::GravesToSpaces(peer)}, {"cr lf", uutest::WithCrLf(peer)}};
    for (const auto& [variant, text] : variants) {
      SCOPED_TRACE("size " + std::to_string(size) + ", " + variant);
      FEvents.clear();
      // The file of the variant before would otherwise satisfy the comparison even if this one
      // wrote nothing.
      std::filesystem::remove(FOut + "/peer.bin");
      Decode(text);
      EXPECT_EQ(Output("peer.bin"), bytes);
      EXPECT_EQ(FEvents, (std::vector<std::string>{"start peer.bin", End("peer.bin", udEnd)}));
    }
  }
}

// A relay that turns the peer's grave accents into blanks and strips trailing blanks: the bytes come
// back exactly, but without a checksum nothing proves them.
TEST_F(UUDecoderTest, RecoversSharutilsOutputWhoseTrailingBlanksWereStripped) {
  ASSERT_PEER_INSTALLED("uuencode", "sharutils");
  const std::string bytes = BytesEndingLinesInZeros(1000);
  uutest::WriteFile(FRoot / "input", bytes);
  ASSERT_EQ(uutest::RunProgram({"uuencode", FRoot / "input", "peer.bin"}, FRoot / "peer.uue"), 0);
  std::string stripped = uutest::GravesToSpaces(uutest::ReadFile(FRoot / "peer.uue"));
  // Each pass takes one blank from in front of a line break, so a run of eight needs eight passes.
  for (std::size_t at; (at = stripped.find(" \n")) != std::string::npos;) stripped.erase(at, 1);
  Decode(stripped);
  EXPECT_EQ(Output("peer.bin"), bytes);
  EXPECT_EQ(FEvents, (std::vector<std::string>{"start peer.bin", End("peer.bin", udEnd, ueDamaged)}));
  EXPECT_EQ(FDecoder.DamagedLines(), 22);  // the 22 full lines; the last one of 10 bytes ends in none
}

TEST_F(UUDecoderTest, EndStateFollowsTheChecksumLinesPresent) {
  // 500 bytes make 11 full data lines and one of 5 bytes, 18 lines in all: 0 and 1 are the
  // headers, 2 to 13 the data, 14 the grave accent, 15 end, 16 the section sum and 17 the file
  // sum.
  const Lines full = Encoded(GeneratedBytes(500, 3));
  const auto without = [&](std::size_t Drop) {
    return Lines(full.begin(), full.end() - static_cast<long>(Drop));
  };
  Lines changedData = full;
  // Index 0 holds the line's byte count, so index 10 is data. The line keeps its length and its
  // character range, and only the sums can notice the change.
  changedData[3][10] = changedData[3][10] == '!' ? '"' : '!';  // still a valid data line
  Lines badSection = full;
  // The line keeps its form, so it still moves the state on. Only its values are wrong: neither
  // the section nor the 500-byte file has size 2.
  badSection[full.size() - 2] = "sum -r/size 1/2 section (from \"begin\" to \"end\")";
  Lines badFile = full;
  badFile.back() = "sum -r/size 1/2 entire input file";
  Lines lostLine = full;
  // Takes out the third data line, 45 bytes. The lines that remain are all valid, so again only
  // the sums can tell.
  lostLine.erase(lostLine.begin() + 4);
  Lines sumInBody = without(2);
  // end() - 2 is the grave accent, so the sum line lands right behind the last data line. Its
  // value covers the lines through end and cannot match that early.
  sumInBody.insert(sumInBody.end() - 2, full[full.size() - 2]);
  Lines cutLine = full;
  // 20 of 61 characters remain, while the first one still announces 45 bytes.
  cutLine[4].resize(20);
  const auto withoutSums = [](const Lines& L) { return Lines(L.begin(), L.end() - 2); };
  Lines junkLine = full;
  // The letter x lies above the grave accent, the highest character of the encoding, so this line
  // cannot pass for data.
  junkLine.insert(junkLine.begin() + 4, "xx garbled by a gateway");
  const Lines strippedFull = Stripped(Encoded(BytesEndingLinesInZeros(500)));

  struct TCase {
    const char* What;
    Lines Text;
    TUdStates State;
    TUUErrors Error;
  };
  // The file sum has the last word: a changed character breaks both sums and gives ueFileSum. When
  // the file sum holds, stripped blanks still alter the section's lines and give ueSectionSum,
  // while a junk line is skipped without upsetting either sum. Without the file sum both cases
  // stay ueDamaged, and a cut line is ueDamaged even when a section sum is there to fail.
  const TCase cases[] = {
      {"both sums", full, udComplete, ueNone},
      {"no sums", without(2), udEnd, ueNone},
      {"only the section sum", without(1), udSectionSum, ueNone},
      {"a data character changed", changedData, udComplete, ueFileSum},
      {"a damaged section sum", badSection, udComplete, ueSectionSum},
      {"a damaged file sum", badFile, udComplete, ueFileSum},
      {"a data line lost", lostLine, udComplete, ueFileSum},
      {"a sum line before the end line", sumInBody, udEnd, ueSectionSum},
      {"no end line", Lines(full.begin(), full.end() - 4), udDecoding, ueIncomplete},
      {"no end line after a sum line", Lines(sumInBody.begin(), sumInBody.end() - 2), udSumInBody,
       ueIncomplete},
      {"a line cut short, no sums", withoutSums(cutLine), udEnd, ueDamaged},
      {"a line cut short, only the section sum", Lines(cutLine.begin(), cutLine.end() - 1), udSectionSum,
       ueDamaged},
      {"a line cut short, both sums", cutLine, udComplete, ueFileSum},
      {"an undecodable line, no sums", withoutSums(junkLine), udEnd, ueDamaged},
      {"an undecodable line, the file sum proves the file", junkLine, udComplete, ueNone},
      {"stripped blanks, no sums", withoutSums(strippedFull), udEnd, ueDamaged},
      {"stripped blanks, the file sum proves the file", strippedFull, udComplete, ueSectionSum},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Decode(Joined(c.Text));
    EXPECT_EQ(FDecoder.State(), c.State);
    EXPECT_EQ(FDecoder.Error(), c.Error);
    EXPECT_TRUE(std::filesystem::exists(FOut + "/data.bin"));
  }
}

TEST_F(UUDecoderTest, WritesEveryFileAndReportsEachWhenTheNextBegins) {
  const std::string a = GeneratedBytes(100, 1);
  const std::string b = GeneratedBytes(5000, 2);
  const std::string c = GeneratedBytes(7, 3);
  const Lines encodedA = Encoded(a, "a.bin");
  const Lines encodedB = Encoded(b, "b.bin");
  // a without checksum lines, b with only its section sum, c complete.
  const std::string text = Joined(Lines(encodedA.begin(), encodedA.end() - 2)) + "between\r\n" +
                           Joined(Lines(encodedB.begin(), encodedB.end() - 1)) + Joined(Encoded(c, "c.bin"));
  // Sum lines come after the end line, so at end the decoder cannot know yet which state a file
  // will reach. The end of a is therefore logged only at b's begin line, and the end of the text
  // closes c.
  Decode(text);
  EXPECT_EQ(FEvents,
            (std::vector<std::string>{"start a.bin", End("a.bin", udEnd), "start b.bin",
                                      End("b.bin", udSectionSum), "start c.bin", End("c.bin", udComplete)}));
  EXPECT_EQ(Output("a.bin"), a);
  EXPECT_EQ(Output("b.bin"), b);
  EXPECT_EQ(Output("c.bin"), c);
}

// The lines are the text's own, however narrow the store wraps: a data line is never cut.
TEST_F(UUDecoderTest, AWrappingStoreIsDecodedByItsTextLines) {
  const std::string bytes = GeneratedBytes(1000, 8);
  const std::string text = Joined(Encoded(bytes));
  for (const int columns : {61, 40, 7}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    uutest::TStore store(text);
    // A full data line has 61 characters: it just fits into 61 columns, or 488 pixels, but would
    // need two rows of 40 columns and nine rows of 7.
    store.Text.MaxWidth = 8 * columns;  // the test canvas draws 8-pixel characters
    FDecoder.Decode(store.Text, 0);
    EXPECT_EQ(FDecoder.State(), udComplete);
    EXPECT_EQ(FDecoder.Error(), ueNone);
    EXPECT_EQ(Output("data.bin"), bytes);
  }
}

TEST_F(UUDecoderTest, StartsAtTheGivenPosition) {
  const std::string first = Joined(Encoded("first", "first.bin"));
  // first.size() is the offset of the second Section line; first.bin would turn up in the
  // directory if the start were ignored.
  Decode(first + Joined(Encoded("second", "second.bin")), static_cast<Longint>(first.size()));
  EXPECT_EQ(OutputEntries(), std::vector<std::string>{"second.bin"});
}

TEST_F(UUDecoderTest, ReportsProgressAfterEachLine) {
  const std::string text = "one\r\ntwo\r\nthree";
  std::vector<Longint> reported;
  FDecoder.OnBlockDecode = [&](TUUBase&, Longint Done, bool&) { reported.push_back(Done); };
  Decode(text, 5);
  // Done counts from StartPos: "two" with its CR LF makes 5, and "three", which has no line break,
  // brings it to 10. Offsets in the text would be 10 and 15.
  EXPECT_EQ(reported, (std::vector<Longint>{5, 10}));
}

// Lines that are no part of a well-formed file end in the state they lead to, with no file left over
// where none was started.
TEST_F(UUDecoderTest, BadInputEndsInItsState) {
  const Lines good = Encoded(GeneratedBytes(200, 4));
  const std::string binary = GeneratedBytes(300, 5);  // may hold line ends and form feeds of its own
  Lines truncated = good;
  truncated[3].resize(30);
  Lines binaryInBody = good;
  binaryInBody.insert(binaryInBody.begin() + 3, "x" + binary);
  Lines longInBody = good;
  longInBody.insert(longInBody.begin() + 3, std::string(100000, 'x'));

  struct TCase {
    const char* What;
    std::string Text;
    TUdStates State;
    std::vector<std::string> Files;
  };
  const TCase cases[] = {
      {"no text", "", udSearching, {}},
      {"end without begin", "end\r\nsum -r/size 1/2 x\r\n", udSearching, {}},
      {"begin without a name",
       "begin 644\r\nbegin 644 \r\nbegin \r\n" + Joined(Lines(good.begin() + 2, good.end())),
       udSearching,
       {}},
      {"a mode with a letter",
       "begin 64a x.bin\r\n" + Joined(Lines(good.begin() + 2, good.end())),
       udSearching,
       {}},
      {"a truncated data line", Joined(truncated), udComplete, {"data.bin"}},
      {"a line of binary bytes", Joined(binaryInBody), udComplete, {"data.bin"}},
      {"a line of 100000 characters", Joined(longInBody), udComplete, {"data.bin"}},
      {"binary bytes only", binary + std::string(1, '\0') + "\r\nbegin", udSearching, {}},
      {"a long line only", std::string(300000, 'M'), udSearching, {}},
      {"a text cut inside a data line",
       Joined(Lines(good.begin(), good.begin() + 4)).substr(0, 150),
       udDecoding,
       {"data.bin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The listing is compared exactly, so a data.bin from an earlier case would spoil the cases
    // that expect no file.
    std::filesystem::remove_all(FOut);
    std::filesystem::create_directory(FOut);
    Decode(c.Text);
    EXPECT_EQ(FDecoder.State(), c.State);
    EXPECT_EQ(OutputEntries(), c.Files);
  }
  // Damaged lines are skipped, so the checksums reveal them.
  Decode(Joined(truncated));
  // The second data line lost 31 of its 61 characters and with them bytes of the file, so the file
  // sum fails.
  EXPECT_EQ(FDecoder.Error(), ueFileSum);
  Decode(Joined(binaryInBody));
  // The binary bytes went in between data lines and cost none of them, so the file sum holds.
  EXPECT_EQ(FDecoder.Error(), ueNone);
}

TEST_F(UUDecoderTest, NamesFromTheTextStayInTheOutputDirectory) {
  const Lines payload = Encoded("payload");
  // Cuts off the two headers and the two sums. The data line, the grave accent and end remain,
  // ready to go under another begin line.
  const Lines body(payload.begin() + 2, payload.end() - 2);
  // Only the last part of each name may survive. Backslashes must separate as slashes do, although
  // Unix allows them in file names: ..\..\dos.bin has to come out as dos.bin.
  const std::string names[] = {"../escape.bin", FRoot / "absolute.bin", "..\\..\\dos.bin", "sub/dir/deep.bin",
                               "C:\\TEMP\\drive.bin"};
  std::string text;
  for (const auto& name : names) text += "begin 644 " + name + "\r\n" + Joined(body);
  Decode(text);
  // escape.bin would show up here if the two dots were followed, and absolute.bin if its full path
  // were.
  EXPECT_EQ(FRoot.Entries(), (std::vector<std::string>{"input", "out"}));
  EXPECT_EQ(OutputEntries(),
            (std::vector<std::string>{"absolute.bin", "deep.bin", "dos.bin", "drive.bin", "escape.bin"}));
  EXPECT_EQ(Output("escape.bin"), "payload");
}

// The name reaches the file system without control bytes; one too long for it, also one longer than
// the part of a line that is otherwise looked at, is shortened before its extension.
TEST_F(UUDecoderTest, DecodedNamesLoseControlBytesAndLongOnesKeepTheirExtension) {
  const Lines payload = Encoded("payload");
  const Lines body(payload.begin() + 2, payload.end() - 2);
  // The limit depends on the file system that holds FOut, so it is asked for. With 255, longName
  // has 359 characters, and shortened has 251 times n plus .zip, exactly 255.
  const auto limit = static_cast<std::size_t>(pathconf(FOut.c_str(), _PC_NAME_MAX));
  const std::string longName = std::string(limit + 100, 'n') + ".zip";
  const std::string shortened = std::string(limit - 4, 'n') + ".zip";
  Decode("begin 644 evil\x1b[2J\x1b]0;x\x07name.txt\r\n" + Joined(body) + "begin 644 " + longName + "\r\n" +
         Joined(body));
  // Each control byte, two ESC and one BEL, becomes one underscore, and the printable rest of the
  // sequences stays. The handlers already get the cleaned and shortened names.
  EXPECT_EQ(FEvents,
            (std::vector<std::string>{"start evil_[2J_]0;x_name.txt", End("evil_[2J_]0;x_name.txt", udEnd),
                                      "start " + shortened, End(shortened, udEnd)}));
  EXPECT_EQ(Output("evil_[2J_]0;x_name.txt"), "payload");
  EXPECT_EQ(Output(shortened), "payload");
}

// Nothing is decoded, but the user learns that a file was sent; the next begin line decodes as usual.
TEST_F(UUDecoderTest, ABeginLineThatNamesNoFileIsReportedAndSkipped) {
  const Lines payload = Encoded("payload");
  // The sum lines stay in this time, so the test also covers sums that arrive while no file is
  // open.
  const Lines body(payload.begin() + 2, payload.end());
  for (const std::string name : {"..", ".", "dir/", "/", "C:", ""}) {
    SCOPED_TRACE(name);
    FEvents.clear();
    Decode("begin 644 " + name + "\r\n" + Joined(body) + Joined(payload));
    // No file is begun, so there is no start event, and the end event carries the name as the text
    // had it. The state stays udSearching, which lets the next begin line count.
    EXPECT_EQ(FEvents, (std::vector<std::string>{End(name, udSearching, ueNoFileName), "start data.bin",
                                                 End("data.bin", udComplete)}));
    EXPECT_EQ(OutputEntries(), std::vector<std::string>{"data.bin"});
    std::filesystem::remove(FOut + "/data.bin");
  }
}

// The name is the whole rest of the begin line, without the blanks and CRs that end it.
TEST_F(UUDecoderTest, TheNameIsTheRestOfTheBeginLine) {
  const Lines payload = Encoded("Cat");
  const Lines body(payload.begin() + 2, payload.end() - 2);
  const std::pair<std::string, std::string> cases[] = {
      {"begin 644 my file.txt", "my file.txt"},
      {"begin 644   spaced  name.txt  \t ", "spaced  name.txt"},
      {"begin 644 dir/my file.txt", "my file.txt"},
  };
  for (const auto& [line, name] : cases) {
    SCOPED_TRACE(line);
    FEvents.clear();
    Decode(line + "\r\n" + Joined(body));
    // The second case loses the blanks and the tab at its end but keeps the two blanks inside, so
    // a name cannot be put together from single words.
    EXPECT_EQ(FEvents, (std::vector<std::string>{"start " + name, End(name, udEnd)}));
    EXPECT_EQ(Output(name), "Cat");
  }
  // CR CR LF line ends leave a CR on every line; it belongs to no name and harms no data line.
  FEvents.clear();
  // Removing only the CR of a CR LF pair would leave one more CR at the end of every line here,
  // including the end line.
  Decode(Joined(Lines{"begin 644 abc.txt", "#86)C", "`", "end"}, "\r\r\n"));
  EXPECT_EQ(FEvents, (std::vector<std::string>{"start abc.txt", End("abc.txt", udEnd)}));
  EXPECT_EQ(Output("abc.txt"), "abc");
}

// Without checksum lines lost data used to pass as a clean decode.
TEST_F(UUDecoderTest, DamagedDataIsNeverReportedClean) {
  struct TCase {
    const char* What;
    std::string Text;
    std::string Name;
    std::string Bytes;
    TUdStates State;
    TUUErrors Error;
    Longint DamagedLines;
  };
  // The character # announces 3 bytes. In #86 the values 24 and 22 give 24 * 4 + 1 = 97, the
  // letter a, then 6 * 16 = 96, a grave accent; characters cut off count as zero, so the third
  // byte is 0. M announces 45 bytes and ! one, here all missing. Expected strings with zero bytes
  // need an explicit length, or they would end at the first zero.
  const TCase cases[] = {
      {"trailing blanks stripped", "begin 644 z.bin\nM\n`\nend\n", "z.bin", std::string(45, '\0'), udEnd,
       ueDamaged, 1},
      {"a line cut short", "begin 644 abc.txt\n#86\n`\nend\n", "abc.txt", std::string("a`\0", 3), udEnd,
       ueDamaged, 1},
      {"no end line", "begin 644 abc.txt\n#86)C\n", "abc.txt", "abc", udDecoding, ueIncomplete, 0},
      {"two damaged lines", "begin 644 two.bin\n#86\n#86)C\n#86)C\n!\n`\nend\n", "two.bin",
       std::string("a`\0abcabc\0", 10), udEnd, ueDamaged, 2},
      {"complete", "begin 644 abc.txt\n#86)C\n`\nend\n", "abc.txt", "abc", udEnd, ueNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    FEvents.clear();
    Decode(c.Text);
    EXPECT_EQ(FEvents, (std::vector<std::string>{"start " + c.Name, End(c.Name, c.State, c.Error)}));
    // A missing end line makes a file incomplete but is no damaged line, so the count can be 0
    // although an error is set.
    EXPECT_EQ(FDecoder.DamagedLines(), c.DamagedLines);
    EXPECT_EQ(Output(c.Name), c.Bytes);  // kept, for what it is worth
    std::filesystem::remove(FOut + "/" + c.Name);
  }
}

// Each file is judged by its own lines.
TEST_F(UUDecoderTest, TheNextFileStartsWithoutTheDamageOfTheLast) {
  // a.bin has both a short line and no end, and ueIncomplete is what gets reported. The count
  // restarts with b.bin, so the 0 below is that of b alone.
  Decode("begin 644 a.bin\r\n#86\r\nbegin 644 b.bin\r\n#86)C\r\n`\r\nend\r\n");
  EXPECT_EQ(FEvents, (std::vector<std::string>{"start a.bin", End("a.bin", udDecoding, ueIncomplete),
                                               "start b.bin", End("b.bin", udEnd)}));
  EXPECT_EQ(FDecoder.DamagedLines(), 0);
}

TEST_F(UUDecoderTest, ReplacesALinkOfTheNameNotTheFileItPointsTo) {
  uutest::WriteFile(FRoot / "victim.txt", "keep");
  // The link stands where the output will go. Opening that name for writing would follow it and
  // overwrite victim.txt, so the directory entry itself has to be replaced.
  ASSERT_EQ(::symlink((FRoot / "victim.txt").c_str(), (FOut + "/data.bin").c_str()), 0);
  Decode(Joined(Encoded("payload")));
  EXPECT_EQ(uutest::ReadFile(FRoot / "victim.txt"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(FOut + "/data.bin"));
  EXPECT_EQ(Output("data.bin"), "payload");
}

TEST_F(UUDecoderTest, CreatesFilesWithTheUsualPermissions) {
  // umask applies to the whole process, so the old value is put back before a failing assertion
  // can leave the test.
  const mode_t mask = ::umask(022);
  Decode(Joined(Encoded("payload")));
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((FOut + "/data.bin").c_str(), &st), 0);
  // This is 0666 less the mask 022. A file left with the 0600 that mkstemp gives would fail here.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(UUDecoderTest, CancellingRemovesThePartialFileAndKeepsAnOldOne) {
  uutest::WriteFile(FOut + "/data.bin", "old contents");
  int lines = 0;
  // The handler runs after each line, so the 20th call comes after the two headers and 18 of the
  // 112 data lines, well inside the file.
  FDecoder.OnBlockDecode = [&](TUUBase&, Longint, bool& Cancelled) { Cancelled = ++lines == 20; };
  Decode(Joined(Encoded(GeneratedBytes(5000, 6))));
  EXPECT_EQ(FEvents, (std::vector<std::string>{"start data.bin", End("data.bin", udCancelled)}));
  EXPECT_EQ(FDecoder.State(), udCancelled);
  EXPECT_EQ(OutputEntries(), std::vector<std::string>{"data.bin"});
  // The old contents can only survive if decoded bytes stay out of data.bin until the decode is
  // through.
  EXPECT_EQ(Output("data.bin"), "old contents");
}

TEST_F(UUDecoderTest, CancellingBeforeAnyFileIsReportedToo) {
  FDecoder.OnBlockDecode = [&](TUUBase&, Longint, bool& Cancelled) { Cancelled = true; };
  Decode("Dear all,\r\n");
  // With no file open the name is empty and no start event comes first, yet whoever waits for an
  // end event gets one.
  EXPECT_EQ(FEvents, (std::vector<std::string>{End("", udCancelled)}));
}

TEST_F(UUDecoderTest, AFailureRemovesThePartialFile) {
  int lines = 0;
  FDecoder.OnBlockDecode = [&](TUUBase&, Longint, bool&) {
    // The throw leaves Decode in the middle of the data, so the partial output must be removed
    // while the exception passes on to the caller.
    if (++lines == 20) throw EReadError("Stream read error");
  };
  EXPECT_THROW(Decode(Joined(Encoded(GeneratedBytes(5000, 7)))), EReadError);
  EXPECT_EQ(OutputEntries(), std::vector<std::string>{});
}

TEST_F(UUDecoderTest, AnOutputDirectoryThatCannotTakeTheFileRaises) {
  FDecoder.OutputDirectory = FRoot / "missing";
  EXPECT_THROW(Decode(Joined(Encoded("payload"))), EFCreateError);
  EXPECT_FALSE(std::filesystem::exists(FRoot / "missing"));
}

TEST_F(UUDecoderTest, TheStartHandlerMaySkipOrRenameAFile) {
  const std::string text = Joined(Encoded("one", "one.bin")) + Joined(Encoded("two", "two.bin")) +
                           Joined(Encoded("three", "three.bin"));
  std::filesystem::create_directory(FRoot / "chosen");
  FDecoder.OnStartDecode = [&](TUUDecoder&, std::string& Name, bool& Cancel) {
    FEvents.push_back("start " + Name);
    if (Name == "one.bin") Cancel = true;
    if (Name == "two.bin") Name = "renamed.bin";
    if (Name == "three.bin") Name = FRoot / "chosen/picked.bin";  // the user's choice in a save dialog
  };
  Decode(text);
  // The skipped file has a start event but no end event. A plain name from the handler goes into
  // the output directory, while a path from the handler is used as given, unlike a path in the
  // text, which is cut to its last part.
  EXPECT_EQ(FEvents,
            (std::vector<std::string>{"start one.bin", "start two.bin", End("renamed.bin", udComplete),
                                      "start three.bin", End(FRoot / "chosen/picked.bin", udComplete)}));
  EXPECT_EQ(OutputEntries(), std::vector<std::string>{"renamed.bin"});
  EXPECT_EQ(uutest::ReadFile(FRoot / "chosen/picked.bin"), "three");
}

TEST_F(UUDecoderTest, EachDecodeStartsAfresh) {
  Decode(Joined(Encoded("one", "one.bin")));
  FEvents.clear();
  Decode("nothing here\r\n");
  EXPECT_EQ(FEvents, std::vector<std::string>{});
  // The udComplete of the first decode must not carry over.
  EXPECT_EQ(FDecoder.State(), udSearching);
}

TEST(UUDecoderWords, GetWordSplitsAtBlanks) {
  // GetWord takes each word off the front of the view it is given, so repeated calls walk through
  // s. An empty result means that only blanks, or nothing, were left.
  std::string_view s = "  begin 644  my file ";
  EXPECT_EQ(TUUDecoder::GetWord(s), "begin");
  EXPECT_EQ(TUUDecoder::GetWord(s), "644");
  EXPECT_EQ(TUUDecoder::GetWord(s), "my");
  EXPECT_EQ(TUUDecoder::GetWord(s), "file");
  EXPECT_EQ(TUUDecoder::GetWord(s), "");
  std::string_view last = "word";
  EXPECT_EQ(TUUDecoder::GetWord(last), "word");
  EXPECT_TRUE(last.empty());
}

}  // namespace

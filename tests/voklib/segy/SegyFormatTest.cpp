/*
 * Checks that a trace header layout survives its two stored forms, a binary stream and an XML
 * file, and that broken input in either is refused. The fixture opens datasets with the same
 * format member that these tests change, so the last test can run mutated layouts through real
 * reading and writing.
 */
#include "SegyFixture.h"
#include "voklib/segy/SegyFormatXml.h"

namespace {

using enum SegyDataType;
using Word = SegyKeyWord;

// Round trips compare this whole, so a lost setting shows wherever it differs from the default.
// The value 0.25 survives only if it is not stored as an integer.
SegyFormat Unusual()
{
    SegyFormat format;
    format.ExportFullHeader = format.ByteOrderFromData = false;
    format.ByteOrder = SegyByteOrder::LittleEndian;
    format.TextHeaderCode = SegyTextCode::Ascii;
    format.TextHeaderSize = 100;
    format.BinaryHeaderSize = 60;
    format.TraceHeaderSize = 300;
    format.SamplesPerTraceWord = {{1, Int32}, true, 77};
    format.SampleIntervalWord = {{5, IeeeFloat}, true, 0.25};
    format.SampleFormatWord = {{9, Int8}, true, SampleFormat::Int16};
    return format;
}

class SegyFormatTest : public SegyFixture
{
protected:
    // The first argument holds attributes of the root tag. A failed read is an EXPECT because
    // gtest's ASSERT macros need a function that returns void.
    SegyFormat ReadXml(const QByteArray& root, const QByteArray& body)
    {
        SegyFormatXml file(folder.Write("a.xml", "<SegyFormat " + root + '>' + body + "</SegyFormat>"));
        EXPECT_TRUE(file.Read()) << file.ErrorText();
        return file.Format();
    }

    QString streamPath = folder.Path("a.sgyfmt");
};

} // namespace

TEST_F(SegyFormatTest, TheStreamFormHoldsEveryWordButTheFold)
{
    format = Unusual();
    format.Name = streamPath;
    for (int word = 0; word < SegyKeyWordCount; ++word)
        format.KeyWords[word] = {word + 1, SegyDataType{word % 5}};
    ASSERT_TRUE(format.WriteFile(&console));

    // The place of each word in the stream shows in its start byte.
    const QByteArray bytes = ReadFileBytes(streamPath);
    // Each word takes eight bytes, a big-endian start and then a type; adding 3 picks the start's
    // lowest byte. Place 22 is read at 98 + 176 + 3 = 277 and holds 23, the word with index 22.
    // Place 31 holds 49, so index 48 comes there, out of enum order.
    std::vector<int> order;
    for (int place = 22; place < 40; ++place)
        order.push_back(bytes[98 + 8 * place + 3]);
    EXPECT_EQ(bytes.size(), 619);
    EXPECT_EQ(bytes.left(8).toHex(), "000003ec00000009");
    // The ray parameter came last, after the flag of the full header.
    EXPECT_EQ(bytes.right(8).toHex(), "0000004200000000");
    EXPECT_THAT(order, ElementsAre(23, 24, 25, 26, 27, 28, 29, 30, 31, 49, 33, 34, 35, 36, 50, 51, 37, 38));

    // The stream lacks the fold, so a read leaves it at this location, not at the one the loop
    // gave it.
    format.Word(Word::Fold) = {33, Int16};
    format.SortKeyBlock = true;
    format.SetValid(true);
    EXPECT_TRUE(SegyFormat(&console, streamPath) == format);
    EXPECT_EQ(SegyFormat(&console, "a.SGYFMT").KeyWords, SegyFormat().KeyWords);
}

TEST_F(SegyFormatTest, OlderStreamsLackWordsAndCountTypesFromAnotherStart)
{
    struct Case
    {
        int Version, Size;
        Word KeyWord;
        SegyWordLocation Location;
    };
    // The streams are all zeros, so a start of 221 or 215 cannot come from them: that version
    // lacks the word, which keeps its own location. Type code 0 means Int16 for the CMP in version
    // 2 but Int8 in version 3.
    const Case cases[] = {{1, 295, Word::Attribute, {0, Int32}},    {1, 295, Word::GatherIndex, {221, Int32}},
                          {2, 434, Word::Cmp, {0, Int16}},          {2, 434, Word::StaticTime, {0, Int32}},
                          {3, 450, Word::Cmp, {0, Int8}},           {3, 450, Word::ReceiverDepth, {0, Int16}},
                          {6, 578, Word::TimeScalar, {215, Int16}}, {7, 602, Word::TimeScalar, {0, Int8}},
                          {8, 603, Word::RayParameter, {0, Int32}}};
    for (const Case& each : cases) {
        QDataStream stream(QByteArray(each.Size, '\0'));
        // Reaching the end exactly proves the size each version takes, with no byte left over.
        EXPECT_TRUE(format.ReadStream(stream, each.Version) && stream.atEnd()) << each.Version;
        EXPECT_EQ(format.Word(each.KeyWord), each.Location) << each.Version;
    }
}

TEST_F(SegyFormatTest, ADamagedStreamFileIsRefused)
{
    format.Name = streamPath;
    ASSERT_TRUE(format.WriteFile(&console));
    const QByteArray sound = ReadFileBytes(streamPath);
    // Byte 7 is the lowest of the version number, so 0x0a makes it 10, one above the 9 that is
    // written.
    const std::pair<QByteArray, const char*> cases[] = {
        {sound.mid(1), "file type error"},
        {QByteArray(sound).replace(7, 1, "\x0a"), "version 10"},
        {sound.chopped(1), "cut short"},
        {QByteArray(sound).replace(17, 1, "\xff"), "damaged"}};
    for (const auto& [bytes, error] : cases) {
        console.Clear();
        EXPECT_FALSE(SegyFormat(&console, folder.Write("a.sgyfmt", bytes)).IsValid());
        EXPECT_THAT(console.ErrorText(), HasSubstr(error));
    }
}

TEST_F(SegyFormatTest, TheShippedFileIsTheStandardLayout)
{
    SegyFormatXml shipped(SourcePath("resources/SegyFormats/") + SegyFormatXml::StandardFileName);
    ASSERT_TRUE(shipped.Read());
    EXPECT_EQ(shipped.Format().Name, "SegyFormats/SEGY Standard.xml");
    EXPECT_EQ(shipped.Format().KeyWords, format.KeyWords);
    ASSERT_EQ(shipped.Format().Fields.size(), 74);
    EXPECT_EQ(shipped.Format().Fields[17].LongName, "VSP one way time from ground level");

    format.Name = shipped.Name();
    // This writes the default format, not the one just read, so a change to the defaults or to the
    // shipped file must be made in both.
    ASSERT_TRUE(SegyFormatXml(folder.Path("a.xml")).Write(format, shipped.Description()));
    EXPECT_TRUE(folder.Read("a.xml") == ReadFileBytes(SourcePath("resources/" + shipped.Format().Name)));
}

TEST_F(SegyFormatTest, XmlKeepsALayout)
{
    format = Unusual();
    format.Name = "Mine";
    format.Fields = {{"inline", "IL", {9, IbmFloat}, true}, {"Gun <1>", "", {3, Int8}}};
    SegyFormatXml file(folder.Path("a.xml"));
    ASSERT_TRUE(file.Write(format, "a & b") && file.Read());
    EXPECT_EQ(file.Description(), "a & b");

    // Reading turns the bare name into a path under SegyFormats, whatever the file is called. The
    // field named "inline" also places the CMP line word.
    format.Name = "SegyFormats/Mine.xml";
    format.Word(Word::CmpLine) = {9, IbmFloat};
    format.SetValid(true);
    EXPECT_TRUE(file.Format() == format);
}

TEST_F(SegyFormatTest, XmlWordsAreTakenByPosition)
{
    const QByteArray words = R"(<Other><HeaderWord a="CMP" b="5" c="2-byte integer" d="true"/></Other>
        <HeaderWord a="Offset" b="O" c="7" d="IEEE Float" e="no"/>
        <HeaderWord a="Channel Number" b="C" c="7" d="ieee float" e="no"/>
        <HeaderWord a="SAMPLE FORMAT" b="3" c="4-byte integer" d="true" e="6"/><HeaderWord/>)";

    // Without a version the attributes are name, start, type, flag and value, so "O" is no start
    // and Offset drops out. In version 2.0.1 a short name comes second, so CMP drops out instead:
    // its third attribute is no number.
    const SegyFormat first = ReadXml("", words);
    EXPECT_THAT(first.Fields, ElementsAre(SegyHeaderField{"CMP", "", {5, Int16}, true}));
    EXPECT_EQ(first.Word(Word::Cmp), (SegyWordLocation{5, Int16}));
    EXPECT_EQ(first.SampleFormatWord,
              (SegyBinaryWord<SampleFormat>{{3, Int32}, true, SampleFormat::IeeeFloat}));
    EXPECT_THAT(ReadXml("Version='2.0.1'", words).Fields,
                ElementsAre(SegyHeaderField{"Offset", "O", {7, IeeeFloat}}));
}

TEST_F(SegyFormatTest, XmlThatIsNotWholeIsRefused)
{
    for (const char* text :
         {"", "<SegyFormat><TextHeader Size='1'/>", "<SegyFormat><a></SegyFormat>", "<SegyFormats/>"}) {
        SegyFormatXml file(folder.Write("a.xml", text));
        EXPECT_FALSE(file.Read() || file.Format().IsValid()) << text;
        EXPECT_THAT(file.ErrorText().toStdString(), HasSubstr("a.xml"));
    }
}

TEST_F(SegyFormatTest, AMutatedFormatNeverHarmsADataset)
{
    // Must come before the format is mutated, since Write uses it too.
    Write(ShuffledShots(2, 2));
    format.Name = streamPath;
    format.Fields.resize(8);
    SegyFormatXml xml(folder.Path("a.xml"));
    ASSERT_TRUE(format.WriteFile(&console) && xml.Write(format, ""));
    const QByteArray soundStream = folder.Read("a.sgyfmt");
    const QByteArray soundXml = folder.Read("a.xml");

    for (unsigned seed = 0; seed < 250; ++seed) {
        folder.Write("a.xml", Mutated(soundXml, seed));
        // XML that still reads supplies the layout; otherwise the stream, mutated with the same
        // seed, does.
        format = xml.Read() ? xml.Format()
                            : SegyFormat(&console, folder.Write("a.sgyfmt", Mutated(soundStream, seed)));
        // Cleared after loading, so a complaint about the mutated file cannot pass for the error
        // expected when the output is refused.
        console.Clear();
        SegyData input = OpenPlain();
        SegyData output(&console, folder.Path("out.sgy"), OpenMode::Write, format, shape);
        SeismicRecord record = input.IsValid() ? Read(input) : RecordOf({{}});
        EXPECT_TRUE(output.IsValid() ? output.WriteRecord(record) : !console.Errors().isEmpty()) << seed;
    }
}

// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// SVG documents that try to reach beyond themselves or to cost more than they show: documents
// that name files (themselves among them), are compressed or malformed, embed images over the
// limits, or dash their strokes too finely for their shapes.

#include "private/SvgChecks.h"
#include "PictureInputs.h"
#include "private/GraphicsImpl.h"
#include "private/ReadBudget.h"
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Limits.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

using namespace pendrax;
using namespace test;

namespace {

// ---- SVG documents ----------------------------------------------------------------------------

// Each document names something outside itself. The red PNG exists and would colour the
// picture; the FIFO would block whoever opened it for reading, so a test that ends shows that
// nothing was opened.
TEST(SelfContainedMetafile, ReferencesOutsideTheDocumentAreRefusedUnopened)
{
    const TTempDir Dir("references");
    const std::string Red = Dir / "red.png";
    WriteFile(Red, Filled(4, 4, qRgb(255, 0, 0), "png"));
    const std::string Fifo = Dir / "fifo.png";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const std::string NestedSvg = QByteArray::fromStdString(
        Svg(R"(<image width="20" height="20" xlink:href=")" + Red + R"("/>)"))
                                      .toBase64()
                                      .toStdString();
    const struct {
        const char* What;
        std::string Document;
    } Cases[] = {
        { "absolute", Svg(R"(<image width="20" height="20" xlink:href=")" + Red + R"("/>)") },
        { "a FIFO", Svg(R"(<image width="20" height="20" xlink:href=")" + Fifo + R"("/>)") },
        { "relative", Svg(R"(<image width="20" height="20" xlink:href="red.png"/>)") },
        { "parent", Svg(R"(<image width="20" height="20" xlink:href="../red.png"/>)") },
        { "file URL",
            Svg(R"(<image width="20" height="20" xlink:href="file://)" + Red + R"("/>)") },
        { "plain href", Svg(R"(<image width="20" height="20" href=")" + Red + R"("/>)") },
        { "other prefix",
            Svg(R"(<image width="20" height="20" x:href=")" + Red
                + R"(" xmlns:x="http://www.w3.org/1999/xlink"/>)") },
        { "image by id", Svg(R"(<image width="20" height="20" xlink:href="#r"/>)") },
        { "use of a file", Svg(R"(<use xlink:href=")" + Red + R"(#r"/>)") },
        { "gradient of a file", Svg(R"(<linearGradient id="g" xlink:href="other.svg#g"/>)") },
        { "nested SVG",
            Svg(R"(<image width="20" height="20" xlink:href="data:image/svg+xml;base64,)"
                + NestedSvg + R"("/>)") },
        { "style sheet",
            R"(<?xml-stylesheet type="text/css" href=")" + Fifo + R"("?>)"
                + Svg(R"(<rect width="20" height="20"/>)") },
    };
    for (const auto& C : Cases) {
        TMetafile M;
        const std::string Error = Message([&] { M.LoadFromData(Of(C.Document)); });
        EXPECT_NE(Error.find("Metafile"), std::string::npos) << C.What << ": " << Error;
        EXPECT_TRUE(M.Empty()) << C.What;
        TPicture P;
        EXPECT_THROW(P.LoadFromData([&] {
            Bytes D { 9, 'T', 'M', 'e', 't', 'a', 'f', 'i', 'l', 'e' };
            const Bytes Doc = Of(C.Document);
            D.insert(D.end(), Doc.begin(), Doc.end());
            return D;
        }()),
            EInvalidGraphic)
            << C.What;
        EXPECT_EQ(P.Graphic(), nullptr) << C.What;
    }
    TMetafile M;
    EXPECT_EQ(Message([&] { M.LoadFromData(Of(Cases[0].Document)); }),
        "Metafile refers to an image outside itself (\"" + Red + "\"); it must be self-contained");
}

TEST(SelfContainedMetafile, InDocumentReferencesAndEmbeddedRasterImagesStay)
{
    const std::string Png = QByteArray::fromStdString([] {
        const Bytes B = Filled(2, 2, qRgb(0, 0, 255), "png");
        return std::string(B.begin(), B.end());
    }())
                                .toBase64()
                                .toStdString();
    TMetafile Embedded;
    Embedded.LoadFromData(Of(Svg(
        R"(<image width="20" height="20" xlink:href=" data:image/png;base64,)" + Png + R"("/>)")));
    EXPECT_EQ(DrawnCentre(Embedded), clBlue);

    TMetafile Used;
    Used.LoadFromData(Of(Svg(R"(<defs><rect id="r" width="20" height="20" fill="#00ff00"/></defs>)"
                             R"(<use xlink:href="#r"/>)")));
    EXPECT_EQ(DrawnCentre(Used), clLime);
}

TEST(SelfContainedMetafile, EmbeddedImagesObeyThePictureLimits)
{
    // Only a PNG header: its size is refused before anything would be decoded.
    const Bytes Png = PngHeader(40000, 10);
    const QByteArray Base64
        = QByteArray(reinterpret_cast<const char*>(Png.data()), qsizetype(Png.size())).toBase64();
    TMetafile M;
    EXPECT_EQ(Message([&] {
        M.LoadFromData(Of(Svg(R"(<image width="20" height="20" xlink:href="data:image/png;base64,)"
            + Base64.toStdString() + R"("/>)")));
    }),
        "Image embedded in a metafile is too large (40000 x 10 pixels; at most 16384 a side)");
    EXPECT_TRUE(M.Empty());
}

TEST(SelfContainedMetafile, FileThatNamesItselfIsRefused)
{
    const TTempDir Dir("self");
    const std::string Self = Dir / "self.svg";
    WriteFile(Self, Of(Svg(R"(<image width="20" height="20" xlink:href="self.svg"/>)")));
    TPicture P;
    EXPECT_EQ(Message([&] { P.LoadFromFile(Self); }),
        "Metafile refers to an image outside itself (\"self.svg\"); it must be self-contained");
    EXPECT_EQ(P.Graphic(), nullptr);
}

TEST(SelfContainedMetafile, CompressedAndMalformedDocumentsAreRefused)
{
    // The start of a gzip stream: refused by its magic number, before anything is inflated.
    TMetafile M;
    EXPECT_EQ(Message([&] {
        M.LoadFromData(Bytes { 0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 2, 3 });
    }),
        "Metafile is compressed; only uncompressed SVG documents can be read");
    // An image named before the document breaks would have been opened by a renderer that
    // acts as it reads: the whole document is checked first.
    EXPECT_EQ(Message([&] {
        M.LoadFromData(Of(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1"/><g>)"));
    }),
        "Metafile is not valid");
    EXPECT_TRUE(M.Empty());
}

// ---- Dash patterns ----------------------------------------------------------------------------

// A stroked path of Points points that runs to and fro across the 20-unit document: strokes
// of 28.28 units each.
std::string ZigZag(int Points, const std::string& Attributes)
{
    std::string D = "M0 0";
    for (int I = 1; I < Points; ++I)
        D += I % 2 ? " L20 20" : " L0 0";
    return R"(<path fill="none" stroke="black" )" + Attributes + R"( d=")" + D + R"("/>)";
}

std::string Uses(const std::string& Id, int Count)
{
    std::string Out;
    for (int I = 0; I < Count; ++I)
        Out += R"(<use xlink:href="#)" + Id + R"("/>)";
    return Out;
}

// Each would draw far more than 10,000 dashes, however its patterns are set and however its
// length is made; each is refused before it is ever drawn.
TEST(MetafileDashes, PatternsTooFineForTheShapesAreRefused)
{
    TMetafile M;
    EXPECT_EQ(Message([&] { M.LoadFromData(Of(Svg(ZigZag(1001, R"(stroke-dasharray="1")")))); }),
        "Metafile has dash patterns too fine for its shapes (about 2.83e+04 dashes; at most "
        "10000)");
    const struct {
        const char* What;
        std::string Body;
    } Cases[] = {
        { "style attribute", ZigZag(1001, R"(style="stroke-width:9; stroke-dasharray: 0.5 0.5")") },
        { "inherited from a group", R"(<g stroke-dasharray="1,1">)" + ZigZag(1001, "") + "</g>" },
        { "style sheet", "<style>path { stroke-dasharray : 0.2 }</style>" + ZigZag(1001, "") },
        { "style sheet in CDATA",
            "<style><![CDATA[.d{stroke-dasharray:0.2!important}]]></style>"
                + ZigZag(1001, R"(class="d")") },
        { "relative and smooth curves",
            R"(<path stroke="black" stroke-dasharray="0.1" d="m0 0)" +
                [] {
                    std::string D;
                    for (int I = 0; I < 300; ++I)
                        D += I % 2 ? " s-5 5 -10 0" : " q5 5 10 0";
                    return D;
                }()
                + R"("/>)" },
        { "one path used many times",
            "<defs>" + ZigZag(101, R"(id="z" stroke-dasharray="1")") + "</defs>" + Uses("z", 100) },
        { "uses of uses",
            "<defs>" + ZigZag(11, R"(id="z" stroke-dasharray="1")") + R"(<g id="g">)"
                + Uses("z", 30) + "</g></defs>" + Uses("g", 30) },
        { "arc whose radii grow to reach its end",
            R"(<path stroke="black" stroke-dasharray="1" d="M0 0 A1000 0.001 0 0 1 0 2"/>)" },
        { "circle", R"(<circle r="2000" stroke="black" stroke-dasharray="1"/>)" },
        { "line in centimetres", R"(<line x2="300cm" stroke="black" stroke-dasharray="1"/>)" },
        { "polygon in percent",
            R"(<polygon points="0,0 20,20" stroke="black" stroke-dasharray="0.001%"/>)" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        const std::string Error = Message([&] { M.LoadFromData(Of(Svg(C.Body))); });
        EXPECT_EQ(Error.rfind("Metafile has dash patterns too fine for its shapes", 0), 0u)
            << Error;
        EXPECT_TRUE(M.Empty());
    }
}

// Dashes in the thousands, patterns that draw solid or nothing, and many shapes with no dashes
// at all read as before.
TEST(MetafileDashes, OrdinaryPatternsStay)
{
    const struct {
        const char* What;
        std::string Body;
    } Cases[] = {
        { "dashed frame",
            R"(<rect x="1" y="1" width="18" height="18" fill="none" stroke="black" stroke-dasharray="2 1"/>)" },
        { "fine dashes on a short line",
            R"(<line x2="20" y2="20" stroke="black" stroke-dasharray="0.01"/>)" },
        { "no pattern", ZigZag(1001, R"(stroke-dasharray="none")") },
        { "patterns of zero length", ZigZag(1001, R"(stroke-dasharray="0 0")") },
        { "no dashes anywhere", ZigZag(1001, "") },
        { "a text that only names the property",
            "<text>stroke-dasharray: 0.001</text>" + ZigZag(1001, "") },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TMetafile M;
        EXPECT_EQ(Message([&] { M.LoadFromData(Of(Svg(C.Body))); }), "no exception");
        EXPECT_FALSE(M.Empty());
        EXPECT_EQ(M.Width(), 20);
    }
}

// The outlines of the dashes are memory while the document is drawn: they count against the
// budget of the form's pictures.
TEST(MetafileDashes, CountAgainstThePictureBudget)
{
    const std::string Frame = Svg(
        R"(<rect width="18" height="18" fill="none" stroke="black" stroke-dasharray="2 1"/>)");
    TMetafile M;
    const vcl_internal::TReadBudgetScope Budget;
    M.LoadFromData(Of(Frame));
    // 72 units of outline in dashes of 3 units.
    EXPECT_EQ(vcl_internal::PictureBytesCounted(),
        Frame.size() * MetafileBytesPerTextByte + 24 * MetafileBytesPerDash);
}

} // namespace

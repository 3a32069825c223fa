// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TGraphic, TPicture and the table of picture formats. Each format has a unit of its own
// (PictureBmp.cpp, PictureQtFormats.cpp, PictureIcon.cpp, PictureSvg.cpp); a new one is a unit
// that defines its graphic class and a row of GraphicClasses() below.

#include "private/CanvasImpl.h"
#include "private/ClassesInternal.h"
#include "private/GraphicsImpl.h"
#include "private/PictureFormats.h"
#include "private/ReadBudget.h"
#include <pendrax/vcl/Graphics.h>

#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pendrax {

using vcl_graphics::NextGeneration;
using namespace vcl_pictures;

namespace {

// ---- Graphic classes --------------------------------------------------------------------------

struct TGraphicClass {
    // Without its leading dot. Several rows may name the same class.
    std::string Extension;
    const TClassInfo* Class;
    // Makes an empty graphic, to be filled by Assign or a load.
    std::unique_ptr<TGraphic> (*Create)();
};

// The table is built on first use, so registering a class works even during the start-up of
// another unit. Registering may move the rows: a pointer from the two Find functions holds only
// until the next RegisterGraphicClass.
std::vector<TGraphicClass>& GraphicClasses()
{
    static std::vector<TGraphicClass> Classes = [] {
        const auto Bitmap
            = +[]() -> std::unique_ptr<TGraphic> { return std::make_unique<TBitmap>(); };
        const auto Icon = +[]() -> std::unique_ptr<TGraphic> { return std::make_unique<TIcon>(); };
        const auto Metafile
            = +[]() -> std::unique_ptr<TGraphic> { return std::make_unique<TMetafile>(); };
        return std::vector<TGraphicClass> {
            { "bmp", &TBitmap::StaticClass(), Bitmap },
            { "ico", &TIcon::StaticClass(), Icon },
            { "svg", &TMetafile::StaticClass(), Metafile },
            { "png", &TBitmap::StaticClass(), Bitmap },
            { "jpg", &TBitmap::StaticClass(), Bitmap },
            { "jpeg", &TBitmap::StaticClass(), Bitmap },
            { "gif", &TBitmap::StaticClass(), Bitmap },
        };
    }();
    return Classes;
}

// The first row of a class answers for it: TBitmap is found in the "bmp" row, though four more
// rows name it.
const TGraphicClass* FindGraphicClassByName(std::string_view Name)
{
    for (const TGraphicClass& C : GraphicClasses())
        if (vcl_internal::SameText(C.Class->Name(), Name)) return &C;
    return nullptr;
}

const TGraphicClass* FindGraphicClassByExtension(std::string_view Ext)
{
    for (const TGraphicClass& C : GraphicClasses())
        if (vcl_internal::SameText(C.Extension, Ext)) return &C;
    return nullptr;
}

// A new graphic of the class of Source, holding a copy of it.
std::unique_ptr<TGraphic> CopyGraphic(TGraphic& Source)
{
    // The class is looked up by name, so a graphic whose class has no row in the table cannot be
    // copied, even if its base class has one.
    const TGraphicClass* Class = FindGraphicClassByName(Source.ClassInfo().Name());
    if (!Class)
        throw EInvalidGraphic(Format("Unknown picture format %s", Source.ClassName().c_str()));
    std::unique_ptr<TGraphic> Copy = Class->Create();
    // The copy is as costly as the class's Assign. A TMetafile loads its document again, with the
    // checks and charges that go with it.
    Copy->Assign(&Source);
    return Copy;
}

// The binary "Data" row of graphics and pictures.
template <class C> TPropInfo DataProp(bool (*Stored)(const C&))
{
    // The casts below are unchecked: the row may be published only by C or a class from which C is
    // a base of the object, as TGraphic and TPicture do with themselves.
    TPropInfo P;
    P.Name = "Data";
    P.Type = &TypeInfoBinary;
    P.Get = [](const TPersistent& O) {
        TPropValue V;
        V.Bytes = static_cast<const C&>(O).SaveToData();
        return V;
    };
    P.Set = [](TPersistent& O, const TPropValue& V) { static_cast<C&>(O).LoadFromData(V.Bytes); };
    P.Stored = [Stored](const TPersistent& O) { return Stored(static_cast<const C&>(O)); };
    return P;
}

} // namespace

// The bytes of a picture file. It is opened without waiting (opening a FIFO for reading
// would wait for a writer) and refused unless it is a regular file: a pipe or a device is no
// picture and may never end.
std::vector<std::uint8_t> vcl_pictures::ReadFileBytes(const std::string& FileName)
{
    // O_CLOEXEC keeps the descriptor from programs started meanwhile.
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    // Closes the file on the normal return and on each throw below.
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } Closer { Fd };
    struct stat Info { };
    // The open descriptor is measured, not the name, so the file checked is the file read even if
    // the name is given to another one meanwhile.
    if (::fstat(Fd, &Info) != 0) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    if (!S_ISREG(Info.st_mode))
        throw EFOpenError(Format("Cannot open file %s: not a regular file", FileName.c_str()));
    // Tested before the buffer is allocated, so the file's size cannot ask for more memory than
    // the limit.
    if (std::uint64_t(Info.st_size) > MaxPictureFileSize)
        throw EInvalidGraphic(Format("Picture file %s is too large (at most %llu MB)",
            FileName.c_str(), static_cast<unsigned long long>(MaxPictureFileSize >> 20)));
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Info.st_size));
    std::size_t Done = 0;
    // A read may return less than asked. Of 10000 bytes, a first read of 4096 leaves Done at 4096,
    // and the next asks for 5904 at that offset. Bytes added to the file after it was measured are
    // not read.
    while (Done < Bytes.size()) {
        const ssize_t N = ::read(Fd, Bytes.data() + Done, Bytes.size() - Done);
        // A signal came before any byte was read: try again.
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) throw EFOpenError(Format("Cannot read file %s", FileName.c_str()));
        if (N == 0) break; // the file shrank since it was measured
        Done += std::size_t(N);
    }
    Bytes.resize(Done);
    return Bytes;
}

// The limits of one picture of W x H pixels, and the form's budget.
void vcl_pictures::ChargePicture(
    const char* What, std::int64_t W, std::int64_t H, unsigned BytesPerPixel)
{
    // The limits come first, so an oversized picture is refused before it is charged.
    CheckPictureSize(What, W, H);
    // Each pixel counts at least 4 bytes, however few the format uses: 100 x 50 pixels of 1 byte
    // are charged as 20000 bytes, of 8 bytes as 40000.
    vcl_internal::ChargePictureBytes(Format("%s of %lld x %lld pixels", What,
                                         static_cast<long long>(W), static_cast<long long>(H)),
        std::uint64_t(W) * std::uint64_t(H) * std::max(BytesPerPixel, 4u));
}

void vcl_pictures::CheckPictureSize(const char* What, std::int64_t W, std::int64_t H)
{
    // Limiting each side first keeps the product below within 64 bits for positive sides.
    if (W > MaxPictureSide || H > MaxPictureSide)
        throw EInvalidGraphic(Format("%s is too large (%lld x %lld pixels; at most %d a side)",
            What, static_cast<long long>(W), static_cast<long long>(H), MaxPictureSide));
    // Counted at 4 bytes a pixel: 1000 x 1000 pixels make 4000000 bytes. A picture with a side of
    // 0 passes.
    if (std::uint64_t(W) * std::uint64_t(H) * 4 > MaxPictureBytes)
        throw EInvalidGraphic(
            Format("%s is too large (%lld x %lld pixels; at most %llu MB decoded)", What,
                static_cast<long long>(W), static_cast<long long>(H),
                static_cast<unsigned long long>(MaxPictureBytes >> 20)));
}

// An opaque RGB32 copy of any decoded image; transparent pixels become white.
QImage vcl_pictures::ToRgb32(const QImage& Decoded)
{
    if (!Decoded.hasAlphaChannel()) return Decoded.convertToFormat(QImage::Format_RGB32);
    QImage Out(Decoded.size(), QImage::Format_RGB32);
    // The white must be there before the image is drawn, since the painter blends over it: half
    // transparent black comes out as a middle grey.
    Out.fill(Qt::white);
    QPainter P(&Out);
    P.drawImage(0, 0, Decoded);
    return Out;
}

// The table keeps the address of Class, which must therefore live as long as the table is used.
void RegisterGraphicClass(
    const std::string& Extension, const TClassInfo& Class, std::unique_ptr<TGraphic> (*Create)())
{
    std::string Ext = Extension;
    // ".png" and "png" name the same row.
    if (!Ext.empty() && Ext.front() == '.') Ext.erase(0, 1);
    auto& Classes = GraphicClasses();
    const auto It = std::find_if(Classes.begin(), Classes.end(),
        [&](const TGraphicClass& C) { return vcl_internal::SameText(C.Extension, Ext); });
    // A known extension gets the new class in place. Registering "jpg" again leaves "jpeg" with
    // the class it had.
    if (It != Classes.end())
        *It = { Ext, &Class, Create };
    else
        Classes.push_back({ Ext, &Class, Create });
}

// ---- TGraphic ---------------------------------------------------------------------------------

TClassInfo& TGraphic::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TGraphic", &TPersistent::StaticClass());
        // The row is published once, here, and calls the object's own SaveToData and LoadFromData,
        // so each format supplies its own bytes.
        I.Publish({ DataProp<TGraphic>([](const TGraphic& G) { return !G.Empty(); }) });
        return I;
    }();
    return Info;
}

void TGraphic::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed(this);
}

// Setting true goes through Changed, with a new generation and an OnChange even if the flag was
// set already. Setting false only clears the flag and tells nobody.
void TGraphic::SetModified(bool Value)
{
    if (Value)
        Changed(this);
    else
        FModified = false;
}

void TGraphic::LoadFromFile(const std::string& FileName)
{
    // The file is read whole first, so one that cannot be read leaves the graphic as it was.
    const std::vector<std::uint8_t> Bytes = ReadFileBytes(FileName);
    LoadFromData(Bytes);
}

// The generation and the flag are set before OnChange, so that its handler already sees them. The
// handler gets this graphic as the sender, whoever called.
void TGraphic::Changed(TObject* /*Sender*/)
{
    FGeneration = NextGeneration();
    FModified = true;
    OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
    bool RedrawNow, const TRect& R, const std::string& Msg)
{
    OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TGraphic::Draw(TCanvas& ACanvas, const TRect& R)
{
    TCanvasImpl::Of(ACanvas).DrawGraphic(*this, R, KeepsOwnTransparency() || Transparent());
}

// The fallback for classes that only know how to draw on a canvas: the graphic is drawn on a
// temporary bitmap of Part's size, whose image becomes the result.
void TGraphic::Render(
    TGraphicRendering& Out, std::int64_t Width, std::int64_t Height, const TRect& Part)
{
    // A class that overrides neither Render nor Draw would come back here from Draw: it draws
    // nothing.
    thread_local const TGraphic* Rendering = nullptr;
    if (Rendering == this) return;
    // Drawing one graphic may render another, so the outer mark is put back on both ways out. Left
    // behind by an exception, the mark would make the next Render of this graphic return without
    // an image.
    const TGraphic* const Outer = Rendering;
    Rendering = this;
    try {
        TBitmap Canvas;
        Canvas.SetSize(Part.Right - Part.Left, Part.Bottom - Part.Top);
        // The full drawing is shifted so that Part's corner lands on (0, 0). For 1000 x 800 and
        // Part (200, 100)-(300, 150), the target is (-200, -100)-(800, 700) on a bitmap of 100 x
        // 50.
        Canvas.Canvas()->StretchDraw(Rect(-Part.Left, -Part.Top, std::int32_t(Width - Part.Left),
                                         std::int32_t(Height - Part.Top)),
            this);
        Out.Image = vcl_graphics::BitmapImage(Canvas).convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    } catch (...) {
        Rendering = Outer;
        throw;
    }
    Rendering = Outer;
}

// By default one unit of work per pixel: 200 x 100 costs 20000. The sides become doubles first, so
// large ones cannot overflow an integer product.
double TGraphic::DrawWork(std::int64_t Width, std::int64_t Height) const
{
    return double(Width) * double(Height);
}

// ---- Rendering for the canvas and the controls ------------------------------------------------

QImage vcl_graphics::GraphicToImage(TGraphic* Graphic, int Width, int Height)
{
    return GraphicToImage(Graphic, Width, Height, QRect(0, 0, Width, Height));
}

QImage vcl_graphics::GraphicToImage(
    TGraphic* Graphic, std::int64_t Width, std::int64_t Height, const QRect& Part)
{
    // Nothing to draw gives a null image, which callers must expect.
    if (!Graphic || Graphic->Empty() || Width <= 0 || Height <= 0 || Part.isEmpty()) return {};
    TGraphicRendering Out;
    // The right edge is summed because QRect::right() is the last pixel inside, while TRect ends
    // one past it: 5 pixels from 10 have right() 14 but need Right 15.
    TGraphicAccess::Render(*Graphic, Out, Width, Height,
        Rect(Part.left(), Part.top(), Part.left() + Part.width(), Part.top() + Part.height()));
    return Out.Image;
}

// ---- TPicture ---------------------------------------------------------------------------------

TClassInfo& TPicture::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TPicture", &TPersistent::StaticClass());
        I.Publish({ DataProp<TPicture>(
            [](const TPicture& P) { return P.Graphic() && !P.Graphic()->Empty(); }) });
        return I;
    }();
    return Info;
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* Source)
{
    // A picture without a graphic passes null on to SetGraphic and so clears this one.
    if (!Source)
        SetGraphic(nullptr);
    else if (auto* P = dynamic_cast<TPicture*>(Source))
        SetGraphic(P->Graphic());
    else if (auto* G = dynamic_cast<TGraphic*>(Source))
        SetGraphic(G);
    else
        TPersistent::Assign(Source);
}

void TPicture::SetGraphic(TGraphic* Value)
{
    // The copy is complete before Adopt frees the old graphic. A failed copy changes nothing, and
    // a picture may be given its own graphic.
    Adopt(Value ? CopyGraphic(*Value) : nullptr);
}

// Asking is not harmless to the contents: a graphic of another kind, or none, is replaced by an
// empty bitmap, and OnChange is raised. The picture keeps ownership, and the pointer lasts until
// the next Adopt.
TBitmap* TPicture::Bitmap()
{
    if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon()
{
    // As in Bitmap, whatever else the picture held is dropped.
    if (!dynamic_cast<TIcon*>(FGraphic.get())) Adopt(std::make_unique<TIcon>());
    return static_cast<TIcon*>(FGraphic.get());
}

std::int32_t TPicture::Width() const
{
    return FGraphic ? FGraphic->Width() : 0;
}
std::int32_t TPicture::Height() const
{
    return FGraphic ? FGraphic->Height() : 0;
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    std::string Ext = ExtractFileExt(FileName);
    if (!Ext.empty() && Ext.front() == '.') Ext.erase(0, 1);
    // The extension alone picks the class; the contents are not looked at here.
    const TGraphicClass* Class = FindGraphicClassByExtension(Ext);
    if (!Class) throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", Ext.c_str()));
    std::unique_ptr<TGraphic> NewGraphic = Class->Create();
    // Connected before loading, so that progress is passed on during it. OnChange waits for Adopt,
    // so the load's own change is not reported and the picture raises just one.
    NewGraphic->OnProgress = TProgressEvent(this, &TPicture::ProgressReported);
    NewGraphic->LoadFromFile(FileName);
    // Reached only after a successful load; a failure above keeps the old graphic.
    Adopt(std::move(NewGraphic));
}

// The data is one byte with the length of the class name, the name, then the graphic's own bytes.
// For a metafile that is 9, "TMetafile", and the SVG document from offset 10.
void TPicture::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.empty()) {
        Adopt(nullptr);
        return;
    }
    const std::size_t NameLength = Data[0];
    // The name must fit, but nothing need follow it: the graphic then loads an empty span.
    if (Data.size() < 1 + NameLength) throw EInvalidGraphic("Picture data is truncated");
    const std::string Name(reinterpret_cast<const char*>(Data.data() + 1), NameLength);
    // A length of 0 stands for a picture without a graphic.
    if (Name.empty()) {
        Adopt(nullptr);
        return;
    }
    const TGraphicClass* Class = FindGraphicClassByName(Name);
    if (!Class) throw EInvalidGraphic(Format("Unknown picture format %s", Name.c_str()));
    std::unique_ptr<TGraphic> NewGraphic = Class->Create();
    NewGraphic->OnProgress = TProgressEvent(this, &TPicture::ProgressReported);
    NewGraphic->LoadFromData(Data.subspan(1 + NameLength));
    Adopt(std::move(NewGraphic));
}

std::vector<std::uint8_t> TPicture::SaveToData() const
{
    std::vector<std::uint8_t> Out;
    // No graphic saves as no bytes, which LoadFromData reads back as no graphic.
    if (!FGraphic) return Out;
    const std::string Name = FGraphic->ClassName();
    // The length has a single byte, so a class name may have at most 255 characters.
    Out.push_back(std::uint8_t(Name.size()));
    Out.insert(Out.end(), Name.begin(), Name.end());
    const std::vector<std::uint8_t> Data = FGraphic->SaveToData();
    Out.insert(Out.end(), Data.begin(), Data.end());
    return Out;
}

void TPicture::Changed(TObject* /*Sender*/)
{
    // Listeners get the picture as the sender, not the graphic inside it.
    OnChange(this);
}

void TPicture::ProgressReported(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
    bool RedrawNow, const TRect& R, const std::string& Msg)
{
    OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

// Takes ownership and frees the old graphic, ending the life of pointers handed out by Graphic,
// Bitmap or Icon. OnChange is raised even when null replaces null.
void TPicture::Adopt(std::unique_ptr<TGraphic> NewGraphic)
{
    FGraphic = std::move(NewGraphic);
    if (FGraphic) {
        // These replace handlers set on the graphic before, since the picture must hear of its
        // changes to pass them on.
        FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
        FGraphic->OnProgress = TProgressEvent(this, &TPicture::ProgressReported);
    }
    Changed(this);
}

} // namespace pendrax

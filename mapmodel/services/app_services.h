// What the map model asks of the application shell, the map document and the map view. The
// map model declares these calls; the application implements them; tests use fakes. Without an
// application (GetMainFrame gives none) the map model behaves as while the program closes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The main frame window's services.
class IMainFrame {
public:
    virtual ~IMainFrame() = default;

    // Shows the text in the first pane of the information bar; an empty text clears it.
    virtual void SetInfoText0(const std::string& text) = 0;
    // Sets the progress pane (0-100) with its text, then pumps pending events.
    virtual void SetProgress(int value, const std::string& text) = 0;
    // 1 when a stop was asked for, the program is closing or Escape is held down.
    virtual int IsCancelRequested() = 0;
    // Makes a location's content available in a local file: kTransferData when it is, else the
    // transfer's result (TransferResult; kTransferHandedToShell also when the server sent an error
    // document, which was shown). A location naming a local file needs no transfer; otherwise a
    // new registered temporary file gets the reply and temporary becomes true. The attachment
    // request uses kTransferReload with its scrambled request text as the body.
    virtual int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int transferMode)
        = 0;
    // 0 when source was in the compressed-file form and is expanded into target, else -1.
    virtual int DecompressFile(const std::string& source, const std::string& target, bool showProgress) = 0;
    // 0 when target holds the compressed-file form of source, else negative (the engine's
    // status code where it has one, kPackNoSpace for a full disk) and target is removed.
    virtual int CompressFile(const std::string& source, const std::string& target, bool showProgress) = 0;
};

// The application object.
class IMapApp {
public:
    virtual ~IMapApp() = default;

    // The main frame, or none while the program is closing.
    virtual IMainFrame* GetMainFrame() = 0;
    // A value of the program's own version information; false when there is none.
    virtual bool GetVersionString(const std::string& valueName, std::string& text) = 0;
};

// The temporary-file registry, which deletes its files at the next start and at exit.
class ITempFileRegistry {
public:
    virtual ~ITempFileRegistry() = default;

    // Makes a new file name in the program's temporary folder and registers it; false on failure.
    virtual bool CreateTempFile(std::string& name) = 0;
};

// The map view, as far as the map model reads it.
class IMapView {
public:
    virtual ~IMapView() = default;

    // The map's full extent in map coordinates (minimum x, minimum y, maximum x, maximum y).
    virtual void GetExtentRect(double rect[4]) = 0;
    // The visible rectangle in map coordinates, in the same order.
    virtual void GetVisibleWorldRect(double rect[4]) = 0;
    // The full extent and the visible rectangle in world coordinates (x0, y0, x1, y1).
    virtual void GetFloatExtent(float rect[4]) = 0;
    virtual void GetVisibleRect(float rect[4]) = 0;
    // A point in map coordinates to world coordinates through the view's mapping.
    virtual void MapToSurface(const double mapPoint[2], float surfacePoint[2]) = 0;
    // The scale denominator of the visible rectangle (flag 0) or of the full extent (flag 1).
    virtual double GetScale(int flag) = 0;
    virtual double GetVisibleWidth() = 0;
    // The reference scale divided by the current scale denominator.
    virtual double GetZoomRatio() = 0;
    // What the map model reads of the view's window surface: its device rectangle in pixels and
    // its pixels per unit (CGdiDevice::PixelsPerUnit, pixels per metre); false without a surface.
    virtual bool GetSurfaceGeometry(float devicePixels[4], double& pixelsPerUnit) = 0;
};

// The map document that owns a map's data.
class IMapDocument {
public:
    virtual ~IMapDocument() = default;

    // The document's first map view, or none.
    virtual IMapView* FindView() = 0;
};

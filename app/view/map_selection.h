// CMapSelection: what is selected in a map view and the choosing of it by a point or a shape (a
// rectangle, a circle, a polygon drawn vertex by vertex) or from a list. Selected objects are
// drawn highlighted in exclusive or on the view's surface, which each operation is handed; the
// visible rectangle is the view's geometry. The text that counts the selection goes out through
// SelectionChanged, and the view hands it on to its frame.
#pragma once

#include "app/view/selection_set.h"
#include "graphics/highlight_style.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <string>

class CMapFeature;
class CPickRegion;
class CPolygonPickRegion;
class CViewGeometry;
class CWindowSurface;
class IMapViewDocument;

class CMapSelection : public QObject {
    Q_OBJECT

public:
    CMapSelection(IMapViewDocument& document, const CViewGeometry& geometry);
    ~CMapSelection() override;

    CSelectionSet& Objects() { return objects_; }
    const CSelectionSet& Objects() const { return objects_; }
    CHighlightStyle& HighlightStyle() { return highlight_; }

    // Adding (Shift down) keeps the selection there is; otherwise a new choice replaces it.
    // The top-most object under the client point is selected, or, when adding, leaves the
    // selection if it was in it.
    void SelectAtPoint(CWindowSurface& surface, QPoint clientPoint, bool adding);
    // What the region hits, in every layer or in the first layer of the name in draw order. The
    // region's outline shows on the window while the hits are collected.
    void SelectByShape(
        CWindowSurface& surface, CPickRegion& region, const std::string* layerName, bool adding);

    // A polygon drawn on the window only; each vertex a client point. Finishing selects what the
    // polygon holds; both finishing and cancelling erase its lines from the window.
    void BeginPolygon(CWindowSurface& surface);
    void AddPolygonVertex(CWindowSurface& surface, QPoint clientPoint);
    // Nothing without a polygon begun.
    void FinishPolygon(CWindowSurface& surface, bool adding);
    void CancelPolygon(CWindowSurface& surface);
    const CPolygonPickRegion* GetPolygon() const { return polygon_.get(); }

    // Draws the highlight of the selected objects that meet the visible rectangle: a second call
    // removes it.
    void Highlight(CWindowSurface& surface);

Q_SIGNALS:
    // The selection's text for the information bar, after a change the user made or was shown.
    void SelectionChanged(const std::string& statusText);

private:
    // Without adding the old selection loses its highlight and goes.
    void ReplaceUnlessAdding(CWindowSurface& surface, bool adding, bool announce);
    void CollectFeatureHits(const CPickRegion& region, const std::string* layerName, CFeatureHits& hits);
    void DrawFeedback(CWindowSurface& surface, CPickRegion& region);

    IMapViewDocument& document_;
    const CViewGeometry& geometry_;
    CSelectionSet objects_;
    CHighlightStyle highlight_;
    std::unique_ptr<CPolygonPickRegion> polygon_;
};

// Completion actions: what a tool hands its finished gesture to. The command that arms a tool
// attaches one (the tool owns it); the circle tool sends the circle's box, the link tool a
// point, the polygon tool the plain fact that the polygon is closed.
#pragma once

class CLinkDefinition;
class CMapView;

class CWindowHolder {
public:
    explicit CWindowHolder(CMapView& view)
        : view_(view)
    {
    }
    virtual ~CWindowHolder() = default;

    // Client pixels: left, top, right, bottom.
    virtual void OnRectDone(int, int, int, int) { }
    virtual void OnPointDone(int, int, CLinkDefinition*) { }
    virtual void Complete() { }

protected:
    CMapView& view_;
};

// The polygon of a polygon selection is closed: select what it holds.
class CFinishPolygonLink : public CWindowHolder {
public:
    using CWindowHolder::CWindowHolder;
    void Complete() override;
};

// A circle's box: select what lies in the circle inscribed in it.
class CViewLinkHolder : public CWindowHolder {
public:
    using CWindowHolder::CWindowHolder;
    void OnRectDone(int left, int top, int right, int bottom) override;
};

// A chosen point: queried through its link, or, without the query flag, only the end of the
// gesture.
class CWindowPointerHolder : public CWindowHolder {
public:
    CWindowPointerHolder(CMapView& view, bool query)
        : CWindowHolder(view)
        , query_(query)
    {
    }
    void OnPointDone(int x, int y, CLinkDefinition* link) override;

private:
    bool query_;
};

/*
 * Passes a finished gesture on to the view: a closed polygon, a box to select in, or a point to
 * query or probe.
 */
#include "app/view/tools/gesture_completions.h"

#include "app/view/map_view.h"

void CFinishPolygonLink::Complete()
{
    view_.FinishPolygonSelect();
}

void CViewLinkHolder::OnRectDone(int left, int top, int right, int bottom)
{
    view_.SelectInRect(left, top, right, bottom);
}

void CWindowPointerHolder::OnPointDone(int x, int y, CLinkDefinition* link)
{
    if (query_)
        view_.QueryAtPoint(x, y, link);
    else
        view_.ProbePoint(x, y);
}

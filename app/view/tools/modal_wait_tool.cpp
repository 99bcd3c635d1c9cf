/*
 * Supplies Qt's stock wait cursor, so nothing goes through LoadToolCursor.
 */
#include "app/view/tools/modal_wait_tool.h"

QCursor CModalWaitTool::GetCursor() const
{
    return QCursor(Qt::WaitCursor);
}

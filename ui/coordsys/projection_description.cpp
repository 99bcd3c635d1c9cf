#include "ui/coordsys/projection_description.h"

#include "coordsys/projection_table.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

namespace {

// The rows name the projection messages in table order, but for rows 26 and 27, whose two
// messages stand the other way round. The keys are the library's own, so no two rows share one.
int MessageOfRow(int row)
{
    if (row == 26) {
        return kMsgProjectionRobinson;
    }
    if (row == 27) {
        return kMsgProjectionSinusoidal;
    }
    return kMsgProjectionGeographic + row - 1;
}

} // namespace

int ProjectionDescriptionMessage(std::string_view projectionKey)
{
    for (int i = 0; i < kProjectionTableEntries; ++i) {
        if (projectionKey == g_projectionTable[i].key) {
            return MessageOfRow(i + 1);
        }
    }
    return kMsgUnknownProjection;
}

std::string ProjectionDescriptionText(std::string_view projectionKey)
{
    return LoadResourceString(ProjectionDescriptionMessage(projectionKey));
}

#include "ui/coordsys/projection_description.h"

#include "coordsys/projection_table.h"
#include "platform/messages/resource_text.h"

namespace {

constexpr int kUnknownProjectionMessage = 62492;

// Rows 1 to 25 name 62462 to 62486; rows 26 and 27 name 62488 and 62487; rows 28 to 30, 62489
// to 62491. The keys are the library's own, so no two rows share one.
int MessageOfRow(int row)
{
    if (row == 26) {
        return 62488;
    }
    if (row == 27) {
        return 62487;
    }
    return 62461 + row;
}

} // namespace

int ProjectionDescriptionMessage(std::string_view projectionKey)
{
    for (int i = 0; i < kProjectionTableEntries; ++i) {
        if (projectionKey == g_projectionTable[i].key) {
            return MessageOfRow(i + 1);
        }
    }
    return kUnknownProjectionMessage;
}

std::string ProjectionDescriptionText(std::string_view projectionKey)
{
    return LoadResourceString(ProjectionDescriptionMessage(projectionKey));
}

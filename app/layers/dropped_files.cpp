/*
 * Sorts dropped URLs into three lists by name. The layer test comes first, so a name that passes
 * both tests counts as a layer.
 */
#include "app/layers/dropped_files.h"

#include "app/map_location.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

#include <QMimeData>
#include <QUrl>

bool IsLayerFileName(const std::string& name)
{
    const QString extension = QString::fromStdString(LoadResourceString(kMsgLayerExtension));
    // Every name ends with an empty text, so an empty extension has to be refused separately.
    return !extension.isEmpty() && QString::fromStdString(name).endsWith(extension, Qt::CaseInsensitive);
}

DroppedFiles SortDroppedFiles(const QMimeData& data)
{
    DroppedFiles files;
    for (const QUrl& url : data.urls()) {
        // Local files become plain paths; other URLs keep their full text.
        const std::string name = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
        if (name.empty())
            continue;
        if (IsLayerFileName(name))
            files.layers.push_back(name);
        else if (IsMapLocation(name))
            files.maps.push_back(name);
        else
            files.others.push_back(name);
    }
    return files;
}

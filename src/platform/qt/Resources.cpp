// Resources live in Qt's resource system under ":/nocta/<TYPE>/<NAME>", stored
// uncompressed so that their bytes can be handed out in place.
#include "backend/Resources.h"

#include <QResource>
#include <QString>

namespace platform {

std::optional<std::span<const uint8_t>> ResourceBytes(std::string_view type, std::string_view name)
{
    const QString path = QStringLiteral(":/nocta/%1/%2")
                             .arg(QString::fromUtf8(type.data(), qsizetype(type.size())),
                                  QString::fromUtf8(name.data(), qsizetype(name.size())));
    const QResource resource(path);
    if (!resource.isValid() || resource.data() == nullptr ||
        resource.compressionAlgorithm() != QResource::NoCompression)
        return std::nullopt;
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(resource.data()),
                                    size_t(resource.size()));
}

}  // namespace platform

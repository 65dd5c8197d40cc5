// SPDX-License-Identifier: MIT
#include "location_service.h"

#include <QCoreApplication>
#include <QGeoPositionInfoSource>
#include <QPointer>

#include <array>
#include <coroutine>
#include <limits>
#include <optional>

namespace {

// Awaits the answer to one requestUpdate(): a position, an error, or the source's destruction.
// The waiting coroutine is resumed from the event loop, never from inside the source's signal:
// the coroutine may go on to delete the source, which a backend still inside its own slot would
// not survive. The connections and the queued resumption die with the awaiter, so a source that
// outlives the waiting coroutine never calls back into a destroyed frame.
class PositionReply {
public:
    PositionReply(QGeoPositionInfoSource *source, std::chrono::milliseconds timeLimit)
        : m_source(source), m_timeLimit(timeLimit)
    {
    }
    ~PositionReply() { disconnectAll(); }
    // Moved only before it is awaited, while nothing refers to it yet.
    PositionReply(PositionReply &&) = default;
    PositionReply &operator=(PositionReply &&) = delete;

    bool await_ready() const noexcept { return m_source.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        m_context = std::make_unique<QObject>();
        QGeoPositionInfoSource *source = m_source.data();
        m_connections = {
            QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, m_context.get(),
                             [this](const QGeoPositionInfo &info) {
                                 m_position = info;
                                 finish();
                             }),
            QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, m_context.get(),
                             [this](QGeoPositionInfoSource::Error error) {
                                 m_error = error;
                                 finish();
                             }),
            QObject::connect(source, &QObject::destroyed, m_context.get(),
                             [this] {
                                 m_sourceGone = true;
                                 finish();
                             }),
        };
        // Connected first: some backends answer from inside requestUpdate().
        source->requestUpdate(static_cast<int>(m_timeLimit.count()));
    }

    GeoPosition await_resume() const
    {
        if (m_sourceGone || m_source.isNull())
            throw Error(QStringLiteral("the position source went away"));
        if (m_error) {
            switch (*m_error) {
            case QGeoPositionInfoSource::UpdateTimeoutError:
                throw LocationTimeout(QStringLiteral("timed out"));
            case QGeoPositionInfoSource::AccessError:
                throw Error(QStringLiteral("access to the position was refused"));
            case QGeoPositionInfoSource::ClosedError:
                throw Error(QStringLiteral("the position source was closed"));
            default:
                throw Error(QStringLiteral("the position source failed"));
            }
        }
        if (!m_position.isValid())
            throw Error(QStringLiteral("no valid position was reported"));
        const QGeoCoordinate coordinate = m_position.coordinate();
        const double accuracy = m_position.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                    ? m_position.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                    : std::numeric_limits<double>::quiet_NaN();
        return {coordinate.latitude(), coordinate.longitude(), accuracy};
    }

private:
    void finish()
    {
        disconnectAll();
        // The guard drops the call when the awaiter is gone by then; it is not the call's receiver,
        // because the resumed coroutine deletes it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = QPointer<QObject>(m_context.get()), waiting = m_waiting] {
                if (guard)
                    waiting.resume();
            },
            Qt::QueuedConnection);
    }

    void disconnectAll()
    {
        for (const auto &connection : m_connections)
            QObject::disconnect(connection);
    }

    QPointer<QGeoPositionInfoSource> m_source;
    std::chrono::milliseconds m_timeLimit;
    std::coroutine_handle<> m_waiting;
    std::unique_ptr<QObject> m_context;
    std::array<QMetaObject::Connection, 3> m_connections;
    bool m_sourceGone = false;
    QGeoPositionInfo m_position;
    std::optional<QGeoPositionInfoSource::Error> m_error;
};

} // namespace

LocationService::~LocationService() = default;

SystemLocationService::SystemLocationService()
    : m_source(QGeoPositionInfoSource::createDefaultSource(nullptr))
{
}

SystemLocationService::SystemLocationService(std::unique_ptr<QGeoPositionInfoSource> source)
    : m_source(std::move(source))
{
}

SystemLocationService::~SystemLocationService() = default;

QCoro::Task<bool> SystemLocationService::servicesEnabled()
{
    co_return m_source != nullptr;
}

// Qt 6.4 has no permission API: the system asks the user itself when the source starts, and a
// refusal arrives as an AccessError. So a usable source counts as permission while in use.
QCoro::Task<LocationPermission> SystemLocationService::checkPermission()
{
    co_return m_source ? LocationPermission::WhileInUse : LocationPermission::Denied;
}

QCoro::Task<LocationPermission> SystemLocationService::requestPermission()
{
    co_return m_source ? LocationPermission::WhileInUse : LocationPermission::Denied;
}

QCoro::Task<GeoPosition> SystemLocationService::currentPosition(std::chrono::milliseconds timeLimit)
{
    if (!m_source)
        throw Error(QStringLiteral("no position source is available"));
    // Medium accuracy: any method will do, satellite or not.
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    co_return co_await PositionReply(m_source.get(), timeLimit);
}

// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class QGeoPositionInfoSource;

enum class LocationPermission { Denied, DeniedForever, WhileInUse, Always };

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
    // Estimated horizontal accuracy; NaN when the source gives none.
    double accuracyMeters = 0;
};

// A position request ran out of time.
class LocationTimeout : public Error {
public:
    using Error::Error;
};

// The geolocation facilities the program asks of the system.
class LocationService {
public:
    virtual ~LocationService();

    virtual QCoro::Task<bool> servicesEnabled() = 0;
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    // May ask the user; completes with the state after their answer.
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One position at medium accuracy with no distance filter. Throws LocationTimeout when
    // timeLimit passes first, Error on any other failure.
    virtual QCoro::Task<GeoPosition> currentPosition(std::chrono::milliseconds timeLimit) = 0;
};

// Qt Positioning's default source.
class SystemLocationService : public LocationService {
public:
    SystemLocationService();
    // Over a given source (or none); for tests.
    explicit SystemLocationService(std::unique_ptr<QGeoPositionInfoSource> source);
    ~SystemLocationService() override;

    QCoro::Task<bool> servicesEnabled() override;
    QCoro::Task<LocationPermission> checkPermission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<GeoPosition> currentPosition(std::chrono::milliseconds timeLimit) override;

private:
    std::unique_ptr<QGeoPositionInfoSource> m_source;
};

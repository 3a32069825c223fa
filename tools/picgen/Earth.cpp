// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The Earth from space: Africa and Europe facing the viewer, the evening side in shadow.
//
// Each pixel of the disc is turned back into a latitude and longitude (orthographic view), looked
// up in a coarse outline map of the coasts, coloured by a rough climate zone, covered with
// swirling clouds and lit by a distant sun. Sixteen colours then carry it with ordered dithering.
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace picgen {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;
constexpr double kCx = 120, kCy = 90, kRadius = 85;
constexpr double kViewLat = 16, kViewLon = 16; // degrees; the point facing the viewer
constexpr double kDeg = std::numbers::pi / 180;

struct LonLat {
    double lon;
    double lat;
};

// Coasts, degrees east and north, a few degrees apart: enough for the shapes to be known.
const std::vector<Point> kAfrica { { -5.9, 35.8 }, { -9.8, 30.5 }, { -13.2, 27.5 }, { -17.0, 21.0 },
    { -17.2, 14.7 }, { -16.0, 11.5 }, { -13.2, 8.5 }, { -7.5, 4.4 }, { -2.0, 4.8 }, { 3.5, 6.3 },
    { 6.5, 4.3 }, { 9.6, 3.5 }, { 9.3, 0.0 }, { 11.8, -4.5 }, { 13.2, -9.5 }, { 12.0, -15.5 },
    { 14.5, -23.0 }, { 16.5, -28.8 }, { 18.4, -34.2 }, { 22.0, -34.1 }, { 26.5, -33.8 },
    { 30.5, -30.5 }, { 32.8, -26.0 }, { 35.4, -22.5 }, { 34.8, -19.8 }, { 40.0, -16.0 },
    { 40.4, -10.5 }, { 39.2, -6.0 }, { 41.5, -1.5 }, { 46.0, 2.5 }, { 51.2, 10.8 }, { 48.0, 11.2 },
    { 43.5, 11.6 }, { 43.2, 12.8 }, { 41.0, 15.0 }, { 38.5, 18.5 }, { 37.2, 21.5 }, { 35.5, 24.0 },
    { 33.8, 27.5 }, { 32.5, 29.9 }, { 32.3, 31.3 }, { 29.0, 30.9 }, { 25.0, 31.6 }, { 20.0, 30.8 },
    { 19.0, 30.3 }, { 15.5, 31.6 }, { 11.2, 33.2 }, { 10.2, 36.8 }, { 8.5, 36.9 }, { 3.0, 36.8 },
    { -1.5, 35.2 } };
const std::vector<Point> kMadagascar { { 49.3, -12.0 }, { 50.4, -15.5 }, { 49.4, -17.5 },
    { 47.1, -24.9 }, { 45.1, -25.5 }, { 43.6, -23.3 }, { 43.9, -17.5 }, { 46.3, -15.6 } };
// Europe and Asia as one mass, Arabia and India included; the Arctic side closes far east.
const std::vector<Point> kEurasia { { -9.3, 37.0 }, { -8.9, 40.5 }, { -9.3, 43.2 }, { -1.8, 43.4 },
    { -1.2, 46.2 }, { -4.6, 48.4 }, { -1.6, 49.6 }, { 1.6, 50.9 }, { 4.2, 52.2 }, { 8.0, 53.6 },
    { 8.6, 57.0 }, { 10.5, 57.6 }, { 10.2, 54.5 }, { 14.0, 54.0 }, { 19.0, 54.4 }, { 21.2, 56.5 },
    { 24.0, 57.5 }, { 23.5, 59.3 }, { 29.0, 60.0 }, { 22.5, 60.5 }, { 21.5, 63.0 }, { 25.3, 65.2 },
    { 22.0, 65.8 }, { 17.5, 62.5 }, { 18.6, 60.0 }, { 16.5, 57.0 }, { 14.2, 55.4 }, { 12.5, 56.2 },
    { 11.2, 58.8 }, { 8.0, 58.0 }, { 5.5, 58.8 }, { 5.0, 61.5 }, { 8.5, 63.5 }, { 13.0, 67.0 },
    { 17.0, 69.5 }, { 24.0, 71.0 }, { 31.0, 70.3 }, { 40.5, 67.5 }, { 44.0, 68.5 }, { 53.5, 68.5 },
    { 59.0, 69.8 }, { 68.5, 72.5 }, { 80.5, 73.5 }, { 95.0, 76.0 }, { 105.0, 77.5 },
    { 113.0, 73.5 }, { 130.0, 71.5 }, { 150.0, 71.0 }, { 180.0, 69.0 }, { 180.0, 50.0 },
    { 140.0, 42.0 }, { 129.5, 41.0 }, { 121.5, 39.5 }, { 121.8, 31.0 }, { 117.5, 24.5 },
    { 110.0, 21.0 }, { 106.5, 20.0 }, { 108.8, 15.0 }, { 109.3, 11.5 }, { 105.0, 8.8 },
    { 100.8, 13.5 }, { 99.2, 9.0 }, { 100.3, 6.5 }, { 103.5, 1.5 }, { 101.0, 2.8 }, { 98.5, 8.0 },
    { 98.2, 13.2 }, { 97.6, 16.5 }, { 94.3, 16.0 }, { 94.3, 19.5 }, { 91.8, 22.3 }, { 88.2, 21.7 },
    { 86.8, 20.5 }, { 84.5, 19.0 }, { 82.2, 16.6 }, { 80.2, 13.5 }, { 80.0, 9.8 }, { 77.5, 8.1 },
    { 76.2, 10.0 }, { 74.3, 14.5 }, { 72.9, 19.0 }, { 72.7, 21.2 }, { 70.2, 20.9 }, { 68.8, 22.5 },
    { 66.6, 25.3 }, { 61.6, 25.2 }, { 57.3, 25.8 }, { 54.5, 26.6 }, { 51.4, 27.9 }, { 50.0, 30.0 },
    { 48.0, 29.9 }, { 50.2, 26.6 }, { 51.5, 25.0 }, { 54.0, 24.2 }, { 56.4, 26.3 }, { 56.4, 24.8 },
    { 59.8, 22.5 }, { 57.8, 19.0 }, { 55.5, 17.3 }, { 52.2, 16.0 }, { 48.5, 14.0 }, { 45.0, 12.8 },
    { 43.4, 12.7 }, { 42.6, 15.5 }, { 39.2, 21.5 }, { 36.5, 26.0 }, { 34.8, 28.2 }, { 34.5, 29.5 },
    { 32.7, 29.9 }, { 32.3, 31.3 }, { 34.5, 31.6 }, { 35.5, 33.9 }, { 35.9, 35.5 }, { 36.2, 36.6 },
    { 32.0, 36.6 }, { 28.3, 36.8 }, { 26.8, 38.5 }, { 26.5, 40.2 }, { 29.0, 41.0 }, { 26.2, 40.8 },
    { 23.0, 40.3 }, { 24.0, 38.1 }, { 22.5, 36.5 }, { 21.2, 37.8 }, { 19.5, 41.5 }, { 15.0, 44.8 },
    { 13.6, 45.7 }, { 12.3, 44.5 }, { 13.9, 42.5 }, { 18.5, 40.2 }, { 16.5, 39.0 }, { 15.6, 38.0 },
    { 15.7, 40.0 }, { 12.3, 41.8 }, { 10.3, 43.8 }, { 8.8, 44.4 }, { 6.5, 43.1 }, { 3.2, 43.3 },
    { 3.2, 41.8 }, { 0.5, 40.5 }, { -0.3, 38.8 }, { -2.1, 36.7 }, { -5.6, 36.0 } };
const std::vector<Point> kBlackSea { { 28.0, 41.6 }, { 28.6, 44.2 }, { 30.8, 46.5 }, { 33.5, 46.0 },
    { 35.5, 45.2 }, { 38.0, 44.6 }, { 41.6, 41.7 }, { 36.0, 41.4 }, { 31.0, 41.1 } };
const std::vector<Point> kCaspian { { 47.0, 45.2 }, { 50.0, 46.8 }, { 53.0, 47.0 }, { 53.0, 42.0 },
    { 54.0, 37.5 }, { 50.5, 37.0 }, { 49.0, 38.5 }, { 49.5, 40.5 }, { 47.5, 43.0 } };
const std::vector<Point> kBritain { { -5.7, 50.0 }, { 1.4, 51.1 }, { 1.7, 52.8 }, { 0.2, 53.5 },
    { -1.5, 55.5 }, { -2.0, 57.7 }, { -3.0, 58.6 }, { -5.0, 58.6 }, { -6.2, 56.6 }, { -4.9, 55.0 },
    { -3.1, 54.3 }, { -4.5, 53.3 }, { -4.4, 52.1 }, { -5.2, 51.7 }, { -3.2, 51.3 } };
const std::vector<Point> kIreland { { -6.0, 52.1 }, { -6.0, 54.0 }, { -7.3, 55.3 }, { -10.0, 54.2 },
    { -10.3, 51.7 } };
const std::vector<Point> kIceland { { -24.0, 65.5 }, { -22.0, 64.0 }, { -18.0, 63.4 },
    { -14.0, 64.5 }, { -14.0, 66.0 }, { -18.0, 66.5 }, { -22.0, 66.3 } };
const std::vector<Point> kGreenland { { -44.0, 59.8 }, { -40.0, 65.0 }, { -22.0, 70.0 },
    { -19.0, 76.0 }, { -20.0, 82.0 }, { -60.0, 82.5 }, { -73.0, 78.0 }, { -55.0, 70.0 },
    { -52.0, 65.0 } };
// The two Americas as one loop: round South America, up the Pacific side, across the Arctic
// and down the Atlantic side and the Caribbean.
const std::vector<Point> kAmericas { { -77.0, 8.5 }, { -75.5, 10.8 }, { -71.5, 12.2 },
    { -63.0, 10.7 }, { -60.0, 8.5 }, { -57.0, 6.0 }, { -52.0, 5.0 }, { -50.0, 1.5 },
    { -44.0, -2.5 }, { -38.5, -4.0 }, { -35.0, -5.5 }, { -35.0, -9.0 }, { -38.5, -13.0 },
    { -39.2, -17.7 }, { -41.0, -22.0 }, { -44.0, -23.0 }, { -48.5, -26.0 }, { -48.5, -28.5 },
    { -52.0, -32.0 }, { -58.0, -34.5 }, { -57.0, -38.0 }, { -62.0, -39.0 }, { -65.0, -42.0 },
    { -65.5, -45.0 }, { -67.5, -46.5 }, { -69.0, -51.0 }, { -68.5, -52.5 }, { -70.0, -55.0 },
    { -74.0, -52.0 }, { -75.5, -47.0 }, { -73.5, -40.0 }, { -71.5, -30.0 }, { -70.3, -18.0 },
    { -76.0, -14.0 }, { -81.0, -6.0 }, { -80.0, -2.0 }, { -78.5, 1.5 }, { -78.5, 7.5 },
    { -83.0, 8.5 }, { -87.0, 12.5 }, { -92.0, 14.5 }, { -96.0, 15.7 }, { -105.5, 20.0 },
    { -110.0, 23.5 }, { -117.0, 32.5 }, { -124.0, 40.0 }, { -125.0, 50.0 }, { -140.0, 60.0 },
    { -165.0, 65.0 }, { -120.0, 70.0 }, { -95.0, 68.0 }, { -80.0, 63.0 }, { -78.0, 58.0 },
    { -77.0, 62.5 }, { -61.0, 56.0 }, { -56.0, 52.0 }, { -64.0, 48.5 }, { -60.0, 46.0 },
    { -66.0, 44.5 }, { -70.0, 41.7 }, { -74.0, 40.5 }, { -75.5, 38.0 }, { -76.0, 35.0 },
    { -81.0, 31.0 }, { -80.0, 27.0 }, { -80.5, 25.2 }, { -82.7, 28.0 }, { -85.0, 30.0 },
    { -90.0, 29.0 }, { -94.0, 29.5 }, { -97.5, 26.0 }, { -97.5, 22.0 }, { -96.5, 19.0 },
    { -91.0, 18.5 }, { -90.5, 21.0 }, { -87.0, 21.5 }, { -88.0, 16.0 }, { -84.0, 15.5 },
    { -83.5, 11.0 }, { -79.5, 9.3 } };

bool Inside(const std::vector<Point>& outline, LonLat p)
{
    bool in = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Point& a = outline[i];
        const Point& b = outline[j];
        if ((a.y > p.lat) != (b.y > p.lat)
            && p.lon < (b.x - a.x) * (p.lat - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

bool IsLand(LonLat p)
{
    if (p.lat < -68 + 3 * std::sin(p.lon * kDeg * 3)) return true; // Antarctica
    if (Inside(kEurasia, p)) return !Inside(kBlackSea, p) && !Inside(kCaspian, p);
    for (const auto* outline :
        { &kAfrica, &kMadagascar, &kBritain, &kIreland, &kIceland, &kGreenland, &kAmericas })
        if (Inside(*outline, p)) return true;
    return false;
}

// A point on the unit sphere, for noise that has no seam.
struct Vec3 {
    double x, y, z;
};

Vec3 ToVec(LonLat p)
{
    return { std::cos(p.lat * kDeg) * std::cos(p.lon * kDeg),
        std::cos(p.lat * kDeg) * std::sin(p.lon * kDeg), std::sin(p.lat * kDeg) };
}

bool Within(LonLat p, double lon0, double lon1, double lat0, double lat1)
{
    return p.lon >= lon0 && p.lon <= lon1 && p.lat >= lat0 && p.lat <= lat1;
}

Colour LandColour(LonLat p)
{
    constexpr Colour kForest { 28, 78, 30 };
    constexpr Colour kGrass { 78, 120, 44 };
    constexpr Colour kSavanna { 150, 140, 70 };
    constexpr Colour kDesert { 214, 180, 118 };
    constexpr Colour kRock { 128, 92, 56 };
    constexpr Colour kIce { 236, 240, 246 };

    const Vec3 v = ToVec(p);
    const double n = Fbm3(v.x * 6, v.y * 6, v.z * 6, 4, 3); // 0..1, patchiness
    const double jitter = (n - 0.5) * 9; // degrees of wobble for zone edges
    const double lat = p.lat + jitter;

    if (p.lat < -60 || p.lat > 72 || Inside(kGreenland, p)) return kIce;
    // Deserts: the Sahara and Arabia, the Kalahari, the Iranian plateau.
    const bool sahara = Within(p, -18, 60, 0, 40) && p.lat + jitter * 0.5 > 15 && lat < 33;
    const bool kalahari
        = Within(p, 10, 30, -40, -10) && lat < -18 && lat > -30 && p.lon < 26 + jitter;
    const bool persia = Within(p, 44, 72, 24, 40) && lat > 26 && lat < 38;
    if (sahara || kalahari || persia)
        return Mix(kDesert, kRock, std::clamp((n - 0.45) * 2.5, 0.0, 0.6));
    // Mountains: the Himalaya and Tibet, the Atlas, the Andes.
    if ((Within(p, 70, 105, 27, 40)) || (Within(p, -75, -66, -35, -5) && n > 0.35))
        return Mix(kRock, kSavanna, n * 0.5);
    // Rain forest around the equator.
    if (std::abs(lat - 1) < 7 && (Within(p, 8, 32, -12, 12) || Within(p, -75, -45, -15, 6)))
        return Mix(kForest, kGrass, n * 0.4);
    // Dry grassland bordering the deserts.
    if ((Within(p, -18, 52, -5, 20) && lat > 8) || (Within(p, 10, 40, -35, -5) && lat < -6)
        || Within(p, 50, 70, 40, 50))
        return Mix(kSavanna, kGrass, std::clamp(n - 0.3, 0.0, 0.5));
    // The north: green to the south, dark taiga further up.
    if (p.lat > 55) return Mix(kGrass, kForest, std::clamp((lat - 52) / 10, 0.0, 1.0));
    return Mix(kGrass, kSavanna, std::clamp((n - 0.5) * 1.5, 0.0, 0.5));
}

Colour OceanColour(LonLat p)
{
    constexpr Colour kDeep { 18, 44, 120 };
    constexpr Colour kShallow { 40, 96, 170 };
    // Seas near land are shallower and look lighter; sample a ring around the point.
    int nearby = 0;
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        if (IsLand({ p.lon + 2.2 * std::cos(a) / std::max(0.3, std::cos(p.lat * kDeg)),
                p.lat + 2.2 * std::sin(a) }))
            ++nearby;
    }
    return Mix(kDeep, kShallow, std::min(1.0, nearby / 4.0) * 0.7);
}

// Clouds: banded by climate (thick at the equator and in the stormy forties, thin over the
// deserts), twisted into swirls around a few storm centres.
double Cloud(LonLat p)
{
    struct Storm {
        LonLat at;
        double size; // degrees
        double twist;
    };
    static constexpr Storm kStorms[] = { { { -30, 47 }, 12, 3.2 }, { { 75, 60 }, 10, 2.8 },
        { { -5, -45 }, 14, -3.2 }, { { 60, -38 }, 11, 2.8 }, { { -40, 30 }, 9, 2.2 } };
    Vec3 v = ToVec(p);
    for (const Storm& s : kStorms) {
        double dlon = p.lon - s.at.lon;
        const double dlat = p.lat - s.at.lat;
        dlon *= std::cos(p.lat * kDeg);
        const double r = std::hypot(dlon, dlat) / s.size;
        if (r > 2.5) continue;
        const double turn = s.twist * std::exp(-r * r);
        const double c = std::cos(turn), sn = std::sin(turn);
        const double rlon
            = s.at.lon + (dlon * c - dlat * sn) / std::max(0.2, std::cos(p.lat * kDeg));
        const double rlat = s.at.lat + dlon * sn + dlat * c;
        v = ToVec({ rlon, rlat });
    }
    const double warp = Fbm3(v.x * 3, v.y * 3, v.z * 3, 3, 41);
    const double field = Fbm3(v.x * 5 + warp * 2, v.y * 9 + warp * 2, v.z * 5, 5, 57);
    const double lat = p.lat;
    const double tropics = std::exp(-std::pow((lat - 6) / 7, 2));
    const double stormy = std::exp(-std::pow((std::abs(lat) - 50) / 12, 2));
    const double dry = std::exp(-std::pow((std::abs(lat) - 24) / 7, 2));
    // A fine day over Europe, so that its shape shows.
    const double europe = std::exp(-std::pow((p.lon - 14) / 22, 2) - std::pow((lat - 48) / 12, 2));
    const double threshold = 0.56 - 0.12 * tropics - 0.1 * stormy + 0.1 * dry + 0.14 * europe;
    return std::clamp((field - threshold) * 6, 0.0, 1.0);
}

// Colour of the disc at (x, y), or nothing when the point lies off the disc.
bool DiscColour(double x, double y, Colour& out)
{
    const double nx = (x - kCx) / kRadius, ny = -(y - kCy) / kRadius;
    const double r2 = nx * nx + ny * ny;
    if (r2 > 1) return false;
    const double nz = std::sqrt(1 - r2);
    // Turn the view back so that the centre faces (kViewLon, kViewLat).
    const double s0 = std::sin(kViewLat * kDeg), c0 = std::cos(kViewLat * kDeg);
    const double wy = ny * c0 + nz * s0;
    const double wz = -ny * s0 + nz * c0;
    const LonLat p { kViewLon + std::atan2(nx, wz) / kDeg,
        std::asin(std::clamp(wy, -1.0, 1.0)) / kDeg };

    const bool land = IsLand(p);
    Colour c = land ? LandColour(p) : OceanColour(p);
    const double cloud = Cloud(p);
    c = Mix(c, Colour { 250, 250, 252 }, cloud * 0.95);

    // Sun from the right and in front: the terminator crosses the left part of the disc.
    constexpr double lx = 0.66, ly = 0.18, lz = 0.73;
    const double d = nx * lx + ny * ly + nz * lz;
    const double day = std::clamp((d + 0.06) / 0.32, 0.0, 1.0);
    const double shade = day * (0.55 + 0.5 * std::clamp(d, 0.0, 1.0));
    c = Scale(c, shade);
    // Sun glint on the sea.
    if (!land) {
        const double glint = std::pow(std::max(0.0, nx * 0.45 + ny * 0.25 + nz * 0.86), 60);
        c = Mix(c, Colour { 170, 200, 240 }, glint * (1 - cloud) * 0.7);
    }
    // Air at the rim: a blue haze on the day side.
    const double rim = std::pow(std::sqrt(r2), 10);
    c = Mix(c, Colour { 120, 170, 240 }, rim * 0.55 * day);
    // The night side still shows faintly.
    c = { c.r + (1 - day) * 6, c.g + (1 - day) * 9, c.b + (1 - day) * 26 };
    out = c;
    return true;
}

} // namespace

// Chosen from what the picture is made of: space, sea in several depths and lights, land in
// greens and sand, cloud whites and the dusk of the night side.
const Palette kEarthPalette { Rgb { 0, 0, 0 }, Rgb { 6, 10, 34 }, Rgb { 14, 30, 78 },
    Rgb { 22, 52, 130 }, Rgb { 40, 90, 172 }, Rgb { 92, 140, 214 }, Rgb { 20, 60, 24 },
    Rgb { 60, 104, 40 }, Rgb { 126, 128, 64 }, Rgb { 104, 74, 44 }, Rgb { 206, 172, 112 },
    Rgb { 70, 80, 100 }, Rgb { 150, 160, 176 }, Rgb { 210, 216, 228 }, Rgb { 255, 255, 255 },
    Rgb { 112, 112, 112 } };

Image DrawEarth()
{
    Image image(kWidth, kHeight, kBlack);
    // A few faint stars, placed by a fixed hash so every run draws the same sky.
    for (int i = 0; i < 40; ++i) {
        const int x = int(Noise3(i, 0, 0, 901) * kWidth);
        const int y = int(Noise3(i, 0, 0, 902) * kHeight);
        const double dx = x - kCx, dy = y - kCy;
        if (std::hypot(dx, dy) > kRadius + 3)
            image.Set(x, y, i % 5 == 0 ? Rgb { 150, 160, 176 } : Rgb { 112, 112, 112 });
    }
    constexpr int kSamples = 3;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Colour sum;
            int covered = 0;
            for (int j = 0; j < kSamples; ++j) {
                for (int i = 0; i < kSamples; ++i) {
                    Colour c;
                    if (DiscColour(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples, c)) {
                        sum = { sum.r + c.r, sum.g + c.g, sum.b + c.b };
                        ++covered;
                    }
                }
            }
            if (covered > 0) image.Set(x, y, ToRgb(Scale(sum, 1.0 / (kSamples * kSamples))));
        }
    }
    return image;
}

} // namespace picgen

/*
 * Tabulates, for each grid cell, the offset of its centre from the grid's middle and its distance,
 * for the steering sums to read.
 */
#include <cmath>

#include "steering/maps.hpp"

namespace brakken::steering {

CellOffsets _cell_offsets() {
    CellOffsets o;
    for (int r = 0; r < GRID.height; ++r) {
        for (int c = 0; c < GRID.width; ++c) {
            const auto ri = static_cast<std::size_t>(r), ci = static_cast<std::size_t>(c);
            const double ox = (c + 0.5) / GRID.width - 0.5;
            const double oy = (r + 0.5) / GRID.height - 0.5;
            o.ox[ri][ci] = static_cast<float>(ox);
            o.oy[ri][ci] = static_cast<float>(oy);
            // The extra 0.001 keeps the distance above zero, so dividing by it is defined even for
            // a cell centred on the middle.
            o.dist[ri][ci] = static_cast<float>(std::sqrt(ox * ox + oy * oy) + 0.001);
        }
    }
    return o;
}

// Computed once when the program loads; nothing changes them afterwards.
const CellMap detail::OX = _cell_offsets().ox;
const CellMap detail::OY = _cell_offsets().oy;
const CellMap detail::DIST = _cell_offsets().dist;

}  // namespace brakken::steering

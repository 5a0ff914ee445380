// How the threaded drivers cut a range among a team.
#pragma once

#include <algorithm>
#include <cstddef>

namespace zor::blas {

struct Piece {
  int first = 0;
  int length = 0;
};

// Thread t of p takes n / p elements, and the first n mod p threads one more. A thread beyond the
// end gets nothing.
inline Piece even_piece(int n, int t, int p) {
  const int base = std::max(n / p, 1);
  const int extra = std::max(n - p * base, 0);
  Piece piece = t < extra ? Piece{t * (base + 1), base + 1} : Piece{t * base + extra, base};
  if (piece.first >= n) return {};
  piece.length = std::min(piece.length, n - piece.first);
  return piece;
}

// Thread t of p takes b elements and the last thread the rest, b = n / p rounded up when the rest
// would otherwise be more than one longer. A thread beyond the end gets nothing.
inline Piece last_takes_rest(int n, int t, int p) {
  const int q = n / p;
  const int b = n - q * (p - 1) > q + 1 ? q + 1 : q;
  Piece piece{t * b, t < p - 1 ? b : n - b * (p - 1)};
  if (piece.first >= n) return {};
  piece.length = std::min(piece.length, n - piece.first);
  return piece;
}

// Where a piece of a vector of n with increment inc starts: a negative increment walks down from
// the highest address, so the later pieces lie lower.
inline std::ptrdiff_t piece_offset(Piece piece, int n, std::ptrdiff_t inc) {
  return inc >= 0 ? piece.first * inc
                  : (static_cast<std::ptrdiff_t>(piece.first) + piece.length - n) * inc;
}

}  // namespace zor::blas

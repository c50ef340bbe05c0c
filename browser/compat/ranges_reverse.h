#pragma once

// Debian's Emscripten (3.1.6) ships an early libc++ whose <ranges> lacks std::views::reverse;
// the game walks one table backwards with it. This header, given to every file of the web build
// with -include, supplies the little the game uses (a reversed view of a range, for a range-for
// loop), and only where the library has none of its own.

#include <ranges>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <iterator>

// In this libc++, std::views is a namespace of its own inside the versioned std.
_LIBCPP_BEGIN_NAMESPACE_STD
namespace views {

template <class Iterator>
struct VexarReversed {
  Iterator first;
  Iterator last;
  constexpr Iterator begin() const { return first; }
  constexpr Iterator end() const { return last; }
};

struct VexarReverseAdaptor {
  template <class Range>
  constexpr auto operator()(Range& range) const {
    using Iterator = decltype(std::make_reverse_iterator(std::end(range)));
    return VexarReversed<Iterator>{std::make_reverse_iterator(std::end(range)),
                                   std::make_reverse_iterator(std::begin(range))};
  }
};
inline constexpr VexarReverseAdaptor reverse{};

}  // namespace views
_LIBCPP_END_NAMESPACE_STD
#endif

#pragma once
// How the game's values travel as remote-call arguments, and how a handler method is bound
// to a call by name: each parameter is read from the call's arguments by position and type;
// a call whose arguments do not fit is dropped. A handler may take the message info (sender
// and server timestamp) as its last parameter.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "net/Args.h"

namespace game {

struct PhotonMessageInfo {
  net::ActorId sender = 0;  // stamped by the relay: the true sender
  double timestamp = 0.0;   // server time when the call was sent
};

// Who may send a call that a handler accepts; anything else is dropped silently.
enum class Sender {
  Owner,   // the view's owner; for a room-owned view, the master client
  Master,  // the master client
  Anyone,  // any player in the room
  Checked  // the handler checks the sender itself
};

namespace wire {

inline net::Arg toArg(int v) { return static_cast<std::int32_t>(v); }
inline net::Arg toArg(float v) { return v; }
inline net::Arg toArg(bool v) { return v; }
inline net::Arg toArg(const std::string& v) { return v; }
inline net::Arg toArg(std::string_view v) { return std::string(v); }
inline net::Arg toArg(const char* v) { return std::string(v); }
inline net::Arg toArg(const std::vector<int>& v) { return std::vector<std::int32_t>(v.begin(), v.end()); }
inline net::Arg toArg(engine::Vector3 v) { return net::Vec3{v.x, v.y, v.z}; }
inline net::Arg toArg(engine::Quaternion q) { return net::Quat{q.x, q.y, q.z, q.w}; }

// The wire type a handler parameter of type T is read from.
template <class T> struct WireOf;
template <> struct WireOf<int> { using type = std::int32_t; static int from(std::int32_t v) { return v; } };
template <> struct WireOf<float> { using type = float; static float from(float v) { return v; } };
template <> struct WireOf<bool> { using type = bool; static bool from(bool v) { return v; } };
template <> struct WireOf<std::string> { using type = std::string; static const std::string& from(const std::string& v) { return v; } };
template <> struct WireOf<std::vector<int>> {
  using type = std::vector<std::int32_t>;
  static std::vector<int> from(const type& v) { return {v.begin(), v.end()}; }
};
template <> struct WireOf<engine::Vector3> {
  using type = net::Vec3;
  static engine::Vector3 from(const net::Vec3& v) { return {v.x, v.y, v.z}; }
};
template <> struct WireOf<engine::Quaternion> {
  using type = net::Quat;
  static engine::Quaternion from(const net::Quat& q) { return {q.x, q.y, q.z, q.w}; }
};

template <class... P>
constexpr bool endsWithInfo() {
  if constexpr (sizeof...(P) == 0) {
    return false;
  } else {
    using Last = std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>;
    return std::is_same_v<std::remove_cvref_t<Last>, PhotonMessageInfo>;
  }
}

// Calls (self.*fn) with the arguments read from `args`; false when they do not fit.
template <class C, class... P, std::size_t... I>
bool invoke(C& self, void (C::*fn)(P...), const net::Args& args, const PhotonMessageInfo& info,
            std::index_sequence<I...>) {
  constexpr bool withInfo = endsWithInfo<P...>();
  constexpr std::size_t n = sizeof...(P) - (withInfo ? 1 : 0);
  static_assert(sizeof...(I) == n);
  if (args.size() != n) return false;
  using Params = std::tuple<std::remove_cvref_t<P>...>;
  auto values = std::make_tuple(args.template get<typename WireOf<std::tuple_element_t<I, Params>>::type>(I)...);
  bool complete = (... && (std::get<I>(values) != nullptr));
  if (!complete) return false;
  if constexpr (withInfo)
    (self.*fn)(WireOf<std::tuple_element_t<I, Params>>::from(*std::get<I>(values))..., info);
  else
    (self.*fn)(WireOf<std::tuple_element_t<I, Params>>::from(*std::get<I>(values))...);
  return true;
}

}  // namespace wire
}  // namespace game

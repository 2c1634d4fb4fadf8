#pragma once
// Sails its object along paths on the device's navigation mesh. Every frame the agent turns
// its object towards the next corner of its path at `angularSpeed` degrees per second and
// moves it forward along its own heading at up to `speed`: a ship turns, it does not strafe.
// It slows while the corner lies off its bow and turns on the spot when the corner is behind.
// It never leaves the mesh, so it keeps clear of the islands, and it stops within
// `stoppingDistance` of the destination (a tenth of a unit at the least). It steers in the
// sea's plane and leaves the object's height to it.
//
// Moving the object by its transform (a respawn) is fine: the agent plans again from there.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent final : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  // Turning rate, degrees per second.
  float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float d) { stoppingDistance_ = d; }
  // A stopped agent keeps its path and stands still until it is let go again.
  bool isStopped() const { return isStopped_; }
  void setIsStopped(bool stopped) { isStopped_ = stopped; }

  // Plans a path from where the object is to `target` and follows it. False, with the old
  // path dropped, when there is no mesh or either end is too far from it. A destination that
  // cannot be reached gives a partial path that ends as near to it as the sea allows.
  bool SetDestination(Vector3 target);
  void ResetPath();
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return hasPath_ ? status_ : NavMeshPathStatus::Invalid; }
  // The end of the path: the destination, or the nearest point to it on the mesh.
  Vector3 destination() const { return destination_; }
  // Along the path from where the agent is to its end; 0 without a path.
  float remainingDistance() const { return remaining_; }
  // The corner the agent is heading for now.
  Vector3 steeringTarget() const { return steeringTarget_; }
  // How fast it moved in the last frame, units per second.
  Vector3 velocity() const { return velocity_; }
  // Puts the object at the nearest point of the mesh to `position` (and drops the path);
  // false when the mesh is not near.
  bool Warp(Vector3 position);

  void Update() override;
  void OnDisable() override;

 private:
  struct Corridor;
  bool plan(Vector3 from, Vector3 target);

  std::unique_ptr<Corridor> corridor_;
  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  bool isStopped_ = false;
  bool hasPath_ = false;
  NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
  Vector3 destination_;
  Vector3 steeringTarget_;
  Vector3 velocity_;
  Vector3 lastPosition_;  // where the agent put its object last
  float remaining_ = 0.0f;
};

}  // namespace engine

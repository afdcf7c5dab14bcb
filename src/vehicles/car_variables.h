// The race state of one car, the player's and the computer cars' alike, and the behaviour both
// kinds of driver share: floor probe and landings, the stuck check, wreck and staggered respawn,
// collision reactions, timed speed boosts and turbos, and retirement after the finish.
//
// The driver (CarAI or CarController, on the same object) reads these fields every physics step;
// section gates (changePoint) rewrite the route fields as the car passes them; the race
// controller fills in the race data and calls StartCar at the release.
//
// Units: world units and seconds; angles are headings in degrees [0, 360). "asset" fields are
// set by the car asset (content/cars) and never by the race logic.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render_model/material.h"
#include "engine/routine.h"
#include "engine/world.h"
#include "vehicles/car_loot.h"

namespace dh {

class Transform;
class GameObject;
class TextLabel;
class AudioSource;
class MeshRenderer;
class Rigidbody;
class checkPoint;

class CarVariables : public Component {
public:
    // ---- Fields, in declaration order ----
    TextLabel* name = nullptr;     // asset: label over the car; the race writes the racer's name
    std::int32_t number = 0;       // racer number: 0..6 computer cars, 7 the player
    float position = 0.0f;         // route sections entered (raised by each new section's gate)
    bool win = false;              // finished (set by the finish line)
    float level = 0.0f;            // skill 1..10, set before the start; StartCar lowers it by 1 and applies it
    float escalateAV = 0.0f;       // asset: steering strength added per level above 1
    float help = 0.0f;             // asset: computer cars narrow each section corridor by this (degrees)
    bool player = false;           // asset: the player's car; cleared when the player finishes
    float error = 0.0f;            // asset: tolerance (units) for having passed a temporary target
    float maxVelocity = 0.0f;      // asset: speed cap, units per second (per axis, see HandleMotor)
    float velVariation = 0.0f;     // cap change still owed to a car contact; 0 = none
    float AngVelocity = 0.0f;      // asset: player's full steer angle (degrees) and the AI's steering gain
    float bonusAngVelocity = 0.0f; // AI: extra steering from the last section gate
    std::int32_t numberPoint = 0;  // lane waypoint index chosen at the last section gate
    float typeCurve = 0.0f;        // steering factor of the current section
    bool curving = false;          // the current section is a curve
    float angleMax = 0.0f;         // heading corridor of the current section, degrees;
    float angleMin = 0.0f;         //   no wrap at 0/360 (a corridor never straddles it)
    CarLoot carloot = CarLoot::empty;  // the power held
    dh::checkPoint* checkPoint = nullptr;      // respawn points of the current section
    Transform* checkPointTransform = nullptr;  // respawn point of the running respawn
    Transform* target = nullptr;     // the point the car steers toward
    Transform* targetAux = nullptr;  // the route waypoint held back during a temporary target
    bool tempTarget = false;         // following a pickup, zombie or an aimed-at enemy
    bool oil = false;                // stunned by an oil slick: no steering
    float rayLength = 10.0f;         // AI: length of the target-search rays (each gate overwrites it)
    MaterialRef materialBlack;   // asset: body material while wrecked
    MaterialRef materialNormal;  // asset: the normal body material
    Template Missile;                // asset: what a missile power creates
    Template Oil;                    // asset: what an oil power creates
    Transform* cameraPoint = nullptr;   // asset: where the race camera sits
    Transform* cameraTarget = nullptr;  // asset: what it looks at
    Transform* rayOrigin1 = nullptr;    // asset: origin of the AI rays, front of the car (inside its own hit box)
    Transform* rayOrigin2 = nullptr;    // asset: origin of the floor probe, under the body
    Transform* missileSpawner = nullptr;  // asset
    Transform* oilSpawner = nullptr;      // asset
    GameObject* wheels = nullptr;     // asset: wheel visuals, hidden while wrecked
    GameObject* explosion = nullptr;  // asset: shown while wrecked
    GameObject* turbo1 = nullptr;     // asset: boost flame, shown while turbo1Count > 0
    GameObject* turbo2 = nullptr;     // asset: turbo flame, shown while turboPower > 0
    GameObject* stuned = nullptr;     // asset: stun effect, shown while oil is set
    AudioClipRef motorSound;      // asset: engine loop
    AudioClipRef acelerateSound;  // asset: boost
    AudioClipRef fire1Sound;      // asset: short turbo (< 2 s)
    AudioClipRef fire2Sound;      // asset: long turbo
    AudioClipRef fallSound;       // asset: landing
    AudioClipRef crashSound;      // asset
    AudioClipRef explosionSound;  // asset
    AudioSource* audioSourceCar = nullptr;    // asset: one-shot sounds
    AudioSource* audioSourceMotor = nullptr;  // asset: engine loop (player's car only)
    float volumen = 0.0f;   // engine volume during the fade-in
    float AuxX = 0.0f;      // stuck-check reference position
    float AuxZ = 0.0f;
    float Aux2 = 0.0f;      // stuck-check poll counter, 0..3
    bool crashO = false;    // a road/obstacle crash sound played less than 1 s ago
    bool crashC = false;    // a car crash sound played less than 1 s ago
    bool onFloor = true;    // the floor probe found ground in its last run
    bool justJump = false;  // floor probe suspended (1 s after a landing, and while wrecked)
    bool respawning = false;  // wrecked, waiting to reappear
    GameObject* speed = nullptr;  // the speed pad that last boosted the car; nullptr = none yet
    bool ramp = false;        // on a ramp (set by ramp markers); silences the tyre squeal
    bool wasOnFloor = true;   // onFloor after the previous probe
    std::int32_t turbo1Count = 0;  // speed boosts running
    std::int32_t turboPower = 0;   // turbos running
    bool finish = false;      // finished; wrecking is ignored from then on
    RaycastHit hit;           // scratch result of the floor probe

    // ---- Additions of this implementation ----
    // The temporary target is an enemy's hit box being aimed at, not a marker: the computer
    // driver does not test it for passing, and realTarget after the shot brings the route
    // waypoint back at once.
    bool aiming = false;
    Rigidbody* rigidBody = nullptr;             // the car's body, taken at awake (the drivers share it)
    std::vector<MeshRenderer*> bodyRenderers;   // asset: the body parts that turn black when wrecked
    // Driving order of the section the progress last counted (changePoint::order); 0 = the start.
    std::int32_t sectionOrder = 0;
    // What the car did with the track objects, for the race report; nothing reads it in the race.
    struct Tally {
        int pickups = 0;        // pickups collected
        int missiles = 0;       // missiles fired
        int slicks = 0;         // slicks dropped
        int turbos = 0;         // speed powers fired
        int missileWrecks = 0;  // cars its missiles wrecked
        int slickStuns = 0;     // other cars its slicks stunned
        int zombies = 0;        // zombies run over
        int hitByMissiles = 0;  // times it was wrecked by another car's missile
    } tally;

    // ---- Called by other components ----
    // At the race release (once per car): applies the level, arms the stuck check, resets flags.
    void StartCar();
    // Wrecks the car and starts its respawn. Ignored once the car has finished, and while a
    // respawn is already running (one wreck, one respawn).
    void destroyCar();
    // Started by a section gate (runs on the gate): the section changes at once, the waypoint
    // after timeMin..timeMax-1 hundredths of a second.
    Routine changeTarget(Transform* newTarget, dh::checkPoint* newCheckPoint, std::int32_t timeMin,
                         std::int32_t timeMax);
    // Ends a temporary target (frees its marker) and returns to the route waypoint.
    void realTarget();
    // Speed boost (pads, zombies) and turbo (turbo pads, speed power); both stack. Seconds.
    void changeVelocity(float bonus, float time);
    void changeVelocityTurbo(float bonus, float time);
    // Distance to the route waypoint (the kept one while a temporary target is followed).
    float getDistance() const;
    // Started by the finish: sets finish, and 4 s later deactivates the car.
    Routine FinishRace();
    // Engine loop with a 3.8 s fade-in.
    void startMotorSound();

    // Powers (pickups, section gates, the power button).
    Routine randomLoot();           // wait 2.5 s, then a random power
    Routine throwOil(float time);   // drop a held slick after `time` s (0 = next frame)
    void powerOil();                // create the Oil template at oilSpawner
    void powerMissile();            // create the Missile template at missileSpawner
    Routine turbo(float time);      // fire a held speed power after `time` s: +2 for 2 s
    Routine crashOil();             // stunned for 4 s
    // Computer cars: aim at an enemy hit box for 0.5..1.1 s, then fire.
    Routine changeTargetShoot(Transform* enemy);

    // Collision reactions by the other object's tag; the contact hooks forward here.
    void collisionBegin(GameObject& other);
    void collisionEnd(GameObject& other);

    // Wrecked and not yet moved back to the respawn point (the body still rolls on meanwhile).
    bool awaitingRespawnMove() const { return awaitingMove_; }

    // Internal steps, public for the tests.
    void floorProbe();   // every physics step: casts the ray, then floorResult
    // What the probe found below rayOrigin2 (nullptr: nothing within reach): landing, "bottom".
    void floorResult(GameObject* ground);
    Routine timeJump();
    void die();          // the stuck check, delayed call "die"
    Routine respawn();
    void playSound();    // engine fade step, delayed call "playSound"
    void crashCooldown();

    // Hooks.
    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& c) override;
    void onCollisionExit(const Collision& c) override;

    // Stuck check: poll interval and the first delay, seconds.
    static constexpr double kStuckPoll = 0.1;
    static constexpr double kStuckFirst = 4.0;

    static constexpr float kFloorRay = 0.4f;    // floor probe length, units
    static constexpr float kStuckMove = 0.1f;   // less than this along x and z counts as stuck
    static constexpr float kLevelSpeed = 0.5f;  // speed cap per level above 1
    static constexpr float kContactSpeed = 0.5f;  // cap change while touching another car

private:
    Routine boost(float bonus, float time);
    Routine turboBoost(float bonus, float time);
    // Sound and look (car_variables_effects.cpp).
    void playOnce(const AudioClipRef& clip, float volume);  // on audioSourceCar
    void setMotorLoop();                           // audioSourceMotor loops motorSound
    void restartMotor(float volume);               // from the beginning, at this volume
    void stopMotor();
    void setBodyMaterial(const MaterialRef& m);            // every body renderer
    // Moves the car to a respawn point and drops the speed it had.
    void teleport(Transform* to);

    bool awaitingMove_ = false;  // wrecked and not yet moved to the respawn point
};

}  // namespace dh

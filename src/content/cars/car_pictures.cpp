/*
 * Draws the cars' still pictures in software, from the same meshes the 3D models are built of.
 * picture() builds a car's meshes, measures their outline in a fixed view, and from that derives
 * the scale and shift that fit the car into a square. ModelPainter then draws the parts into a
 * grid finer than the picture, keeping the nearest surface at each sample, and resolve() averages
 * the grid down to pixels. The canvas takes the ground shadow first and the car over it. The
 * picture of an unknown car follows the same path, with one colour in place of all the part
 * colours.
 */
#include "content/cars/car_pictures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "content/cars/car_design.h"
#include "content/cars/car_mesh.h"
#include "content/characters/sprite_canvas.h"

namespace dh {
namespace {

constexpr int kSamples = 3;  // per pixel and axis: edges are smoothed by averaging
constexpr float kMargin = 8.0f;  // pixels kept clear around the car
const Vec4 kGlass{0.12f, 0.16f, 0.22f, 1.0f};  // as the car models' cabins
const Vec4 kTyre{0.08f, 0.08f, 0.08f, 1.0f};

// The mesh is borrowed: the CarMeshes it comes from must outlive the part, as it does in
// picture().
struct Part {
    const Mesh* mesh;
    Vec3 offset;
    Vec4 color;
};

// Seen from ahead and to the right, a little from above; orthographic.
struct View {
    Vec3 right, up, forward;
    View() {
        const float yaw = glm::radians(-38.0f);
        const float pitch = glm::radians(22.0f);
        // Comes to about (-0.57, 0.37, 0.73), a unit vector from the car towards the viewer.
        const Vec3 toEye(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
        forward = -toEye;
        // With +x right, +y up and +z forward, up cross forward gives the viewer's right; the
        // other order would mirror the car.
        right = glm::normalize(glm::cross(kUp, forward));
        up = glm::cross(forward, right);
    }
    // Gives x to the right, y upward and z as depth growing away from the viewer. There is no
    // perspective divide, so size does not change with depth.
    Vec3 project(const Vec3& p) const { return {glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward)}; }
};

// Flat-shaded triangles into a depth-tested sample grid, averaged down to premultiplied pixels.
class ModelPainter {
public:
    // Size, scale and shift come in pixels and are kept in samples, three to a pixel on each axis.
    ModelPainter(int size, float scale, Vec2 shift)
        : size_(size * kSamples), scale_(scale * kSamples), shift_(shift * static_cast<float>(kSamples)),
          depth_(static_cast<std::size_t>(size_ * size_), std::numeric_limits<float>::max()),
          color_(static_cast<std::size_t>(size_ * size_), Vec3(0.0f)) {}

    void draw(const View& view, const Part& part) {
        const Vec3 light = glm::normalize(Vec3(-0.35f, 0.85f, 0.4f));  // towards the light
        const auto& v = part.mesh->vertices;
        const auto& idx = part.mesh->indices;
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vertex& a = v[idx[t]];
            const Vertex& b = v[idx[t + 1]];
            const Vertex& c = v[idx[t + 2]];
            // The mesh builder gives all three corners of a triangle the same normal, so testing
            // the first one is enough.
            if (glm::dot(a.normal, view.forward) >= 0.0f) continue;  // faces away
            // Faces turned from the light keep 0.42 of their colour and a face square to it gets
            // all of it. A level roof gets about 0.42 + 0.58 * 0.85 = 0.91.
            const float lit = 0.42f + 0.58f * std::max(0.0f, glm::dot(a.normal, light));
            triangle(toSamples(view.project(a.position + part.offset)), toSamples(view.project(b.position + part.offset)),
                     toSamples(view.project(c.position + part.offset)), Vec3(part.color) * lit);
        }
    }

    // Row 0 is the bottom of the picture, since y grows upward from the view onwards.
    std::vector<Vec4> resolve() const {
        const int size = size_ / kSamples;
        std::vector<Vec4> out(static_cast<std::size_t>(size * size), Vec4(0.0f));
        const float share = 1.0f / static_cast<float>(kSamples * kSamples);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * size_ + x);
                // A depth still at its starting value means no triangle covered the sample, so it
                // adds neither colour nor alpha. A pixel with 4 of its 9 samples covered ends with
                // alpha 4/9 and its colour already scaled to match.
                if (depth_[i] == std::numeric_limits<float>::max()) continue;
                out[static_cast<std::size_t>((y / kSamples) * size + x / kSamples)] += Vec4(color_[i], 1.0f) * share;
            }
        return out;
    }

private:
    // Depth stays in metres, because it is only compared with other depths.
    Vec3 toSamples(const Vec3& p) const { return {p.x * scale_ + shift_.x, p.y * scale_ + shift_.y, p.z}; }

    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& rgb) {
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // A triangle seen edge-on covers nothing, and the weights below divide by this area.
        if (std::fabs(area) < 1e-6f) return;
        // The box is clamped to the grid, which keeps the indices in range; for a triangle wholly
        // outside, the loops do not run.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Barycentric weights; all of one sign inside, whichever the winding on screen.
                const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float wc = 1.0f - wa - wb;
                // A weight of exactly zero counts as inside, so samples on an edge shared by two
                // triangles are not left empty.
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                const float z = wa * a.z + wb * b.z + wc * c.z;
                const std::size_t i = static_cast<std::size_t>(y * size_ + x);
                // Nearer surfaces win in whatever order the parts are drawn; at equal depth the
                // one drawn first stays.
                if (z >= depth_[i]) continue;
                depth_[i] = z;
                color_[i] = rgb;
            }
    }

    // Must stay declared before depth_ and color_: members are initialised in this order, and both
    // take their length from it.
    int size_;
    float scale_;
    Vec2 shift_;
    std::vector<float> depth_;
    std::vector<Vec3> color_;
};

// The number must be a valid table index. With a silhouette colour, body, glass, trim and tyres
// all take it, and only the shading still tells faces apart.
SpriteRef picture(int number, const std::optional<Vec4>& silhouette, std::string name) {
    const CarLook& look = carDesigns()[static_cast<std::size_t>(number)].look;
    const CarMeshes meshes = buildCarMeshes(look);
    const CarLayout layout = carLayout(look);
    const auto colour = [&](const Vec4& c) { return silhouette.value_or(c); };
    std::vector<Part> parts{{meshes.body.get(), Vec3(0.0f), colour(look.paint)},
                            {meshes.cabin.get(), Vec3(0.0f), colour(kGlass)},
                            {meshes.trim.get(), Vec3(0.0f), colour(look.trim)}};
    for (const Vec3& wheel : layout.wheels) parts.push_back({meshes.wheel.get(), wheel, colour(kTyre)});

    // Fit the car's outline into the picture, a little low so the shadow sits under it.
    const View view;
    // The upper bound starts at lowest(), the most negative float; min() would be the smallest
    // positive one and could hide negative coordinates.
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Part& p : parts)
        for (const Vertex& v : p.mesh->vertices) {
            const Vec3 s = view.project(v.position + p.offset);
            lo = glm::min(lo, Vec2(s));
            hi = glm::max(hi, Vec2(s));
        }
    const float size = static_cast<float>(kCarPictureSize);
    const Vec2 extent = glm::max(hi - lo, Vec2(1e-3f));
    // The tighter direction decides, so the car keeps its proportions.
    const float scale = std::min((size - 2.0f * kMargin) / extent.x, (size - 2.0f * kMargin) / extent.y);
    // Puts the middle of the outline at the picture's centre, 4 pixels down. When height is the
    // tighter direction, that leaves 4 pixels free below the car and 12 above.
    const Vec2 shift = Vec2(0.5f * size, 0.5f * size - 4.0f) - 0.5f * (lo + hi) * scale;

    ModelPainter painter(kCarPictureSize, scale, shift);
    for (const Part& p : parts) painter.draw(view, p);

    SpriteCanvas canvas(kCarPictureSize, kCarPictureSize);
    canvas.setMatte(Vec3(colour(look.paint)));
    const Vec3 ground = view.project(Vec3(0.0f));
    // The shadow is centred on the car frame's origin, moved by the same scale and shift as the
    // car, and must be filled before the car goes over it.
    canvas.fill(ellipseShape(Vec2(ground) * scale + shift, Vec2(0.42f * size, 0.12f * size)), Vec4(0.0f, 0.0f, 0.0f, 0.28f));
    canvas.over(painter.resolve());
    return canvas.finish(std::move(name));
}

}  // namespace

AssetRef carPictureRef(int number) { return "car/picture/" + std::to_string(number); }

// A number outside 0..22 gives a null picture, which keeps picture() from indexing past the table.
SpriteRef makeCarPicture(int number) {
    if (number < 0 || number >= kCarCount) return nullptr;
    return picture(number, std::nullopt, carPictureRef(number));
}

// Borrows the shape of car 0.
SpriteRef makeUnknownCarPicture() { return picture(0, Vec4(0.22f, 0.24f, 0.28f, 1.0f), kCarPictureUnknownRef); }

void registerCarPictures(AssetCatalog& catalog) {
    // Both lambdas capture n by value, so each picture keeps its own number after the loop has
    // moved on.
    for (int n = 0; n < kCarCount; ++n)
        catalog.addSprite(carPictureRef(n), [n] { return repaintable([n] { return makeCarPicture(n); }); });
    catalog.addSprite(kCarPictureUnknownRef, [] { return repaintable(makeUnknownCarPicture); });
}

}  // namespace dh

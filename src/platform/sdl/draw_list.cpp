/*
 * Finds which parts of a frame differ from the previous one and repaints only those. changedAreas
 * compares two operation lists and gives rectangles, mergeAreas joins those that meet, and drawOps
 * replays a list inside one rectangle. List order is drawing order, so matching and replaying both
 * have to respect it. Equality of operations rests on hashOf and DrawOp::sameAs agreeing on the
 * fields that count.
 */
#include "platform/sdl/draw_list.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace plum::sdl {

namespace {

// Mixes the same fields that sameAs compares. Operations that are equal must hash equally, so a
// field that sameAs ignores, such as the texture pointer, must stay out of here.
std::size_t hashOf(const DrawOp& op) {
    std::size_t h = std::hash<std::uint64_t>()(op.textureId);
    auto mix = [&h](int v) {
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    };
    for (const PixelRect* r : {&op.src, &op.dst, &op.clip}) {
        mix(r->x);
        mix(r->y);
        mix(r->w);
        mix(r->h);
    }
    mix(op.color.r | op.color.g << 8 | op.color.b << 16 | op.color.a << 24);
    mix(op.blend);
    return h;
}

// The map's keys are pointers, but they are hashed and compared by what they point to, so an
// operation of the new frame finds its equal in the old one.
struct OpHash {
    std::size_t operator()(const DrawOp* op) const { return hashOf(*op); }
};
struct OpEqual {
    bool operator()(const DrawOp* a, const DrawOp* b) const { return a->sameAs(*b); }
};

// Shared edges and corners count: {0,0,10,10} and {10,0,5,10} touch, since 10 <= 10.
bool touches(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// The result can cover pixels that neither rectangle had: {0,0,10,10} and {10,5,10,10} give
// {0,0,20,15}.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w);
    const int bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

SDL_Rect sdlRect(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

bool DrawOp::sameAs(const DrawOp& o) const {
    return textureId == o.textureId && src == o.src && dst == o.dst && clip == o.clip &&
           color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && blend == o.blend;
}

// With before A, B, C and after B, A, C, B matches index 1 and next becomes 2. A's only index, 0,
// is then too early, so A counts as changed, while C still matches index 2. A's bounds are listed
// twice, once from each frame.
std::vector<PixelRect> changedAreas(const std::vector<DrawOp>& before,
                                    const std::vector<DrawOp>& after) {
    // Match each new operation with the earliest equal old one after the last match, so
    // the matched operations keep their order; everything unmatched is a change.
    std::unordered_map<const DrawOp*, std::deque<std::size_t>, OpHash, OpEqual> oldAt;
    // The keys point into `before`, which must not change while the map is in use. Equal
    // operations queue their indices in ascending order, so the front is the earliest.
    for (std::size_t i = 0; i < before.size(); ++i) oldAt[&before[i]].push_back(i);
    std::vector<bool> matched(before.size(), false);
    std::vector<PixelRect> areas;
    std::size_t next = 0;  // old operations before this index can no longer match
    for (const DrawOp& op : after) {
        bool found = false;
        if (auto it = oldAt.find(&op); it != oldAt.end()) {
            auto& indices = it->second;
            while (!indices.empty() && indices.front() < next) indices.pop_front();
            if (!indices.empty()) {
                matched[indices.front()] = true;
                next = indices.front() + 1;
                indices.pop_front();
                found = true;
            }
        }
        // An operation clipped away completely paints nothing, so its change needs no repaint.
        if (!found && !op.bounds().empty()) areas.push_back(op.bounds());
    }
    // An old operation that has gone or moved leaves pixels behind, so its area needs composing
    // again too.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!matched[i] && !before[i].bounds().empty()) areas.push_back(before[i].bounds());
    return areas;
}

// The search starts over after every merge, because the grown rectangle may now touch one that was
// passed over before. Each merge removes one entry, so the loop ends.
std::vector<PixelRect> mergeAreas(std::vector<PixelRect> areas) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                if (!touches(areas[i], areas[j])) continue;
                areas[i] = unite(areas[i], areas[j]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
    return areas;
}

namespace {

// The last operation that paints every pixel of `area` without blending: nothing drawn
// before it shows there. ops.size() when there is none.
std::size_t lastCovering(const std::vector<DrawOp>& ops, const PixelRect& area) {
    // The index is tested before it is decremented, so the unsigned count stops at 0; three
    // operations are visited as 2, 1, 0.
    for (std::size_t i = ops.size(); i-- > 0;) {
        const DrawOp& op = ops[i];
        if (!op.blend && op.color.a == 255 && op.bounds().intersect(area) == area) return i;
    }
    return ops.size();
}

}  // namespace

void drawOps(SDL_Renderer& renderer, const std::vector<DrawOp>& ops, const PixelRect& area,
             bool skipHidden) {
    SDL_Rect whole = sdlRect(area);
    SDL_RenderSetClipRect(&renderer, &whole);
    // ops.size() means there is no covering operation and selects the black fill. An empty list
    // gets there too, so its area ends up black.
    std::size_t first = skipHidden ? lastCovering(ops, area) : ops.size();
    if (first == ops.size()) {
        // What was there goes first: the frame starts from black.
        SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(&renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(&renderer, &whole);
        first = 0;
    }
    for (std::size_t i = first; i < ops.size(); ++i) {
        const DrawOp& op = ops[i];
        // Narrowing the clip keeps pixels outside `area` untouched. The destination rectangle is
        // passed on uncut, so a scaled texture lands on the same pixels as in a full redraw.
        const PixelRect clip = op.clip.intersect(area);
        if (clip.empty() || op.dst.intersect(clip).empty()) continue;
        SDL_Rect c = sdlRect(clip);
        SDL_Rect d = sdlRect(op.dst);
        SDL_RenderSetClipRect(&renderer, &c);
        if (!op.texture) {
            SDL_SetRenderDrawBlendMode(&renderer,
                                       op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(&renderer, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRect(&renderer, &d);
            continue;
        }
        SDL_Rect s = sdlRect(op.src);
        // Blend mode and modulation are stored in the texture and stay there, so they are set for
        // each operation; the same texture may be drawn with other values elsewhere in the list.
        SDL_SetTextureBlendMode(op.texture, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
        SDL_SetTextureAlphaMod(op.texture, op.color.a);
        SDL_RenderCopy(&renderer, op.texture, &s, &d);
    }
    // The clip is renderer state, and left in place it would cut off later drawing on this target.
    SDL_RenderSetClipRect(&renderer, nullptr);
}

}  // namespace plum::sdl

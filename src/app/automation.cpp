/*
 * Answers automation requests, one JSON text in and one out. handle parses the line, dispatch
 * chooses the operation by its "op" text and runs it on the game, and handle adds "ok" and the
 * request's "id" to the result. Code that cannot carry out a request throws RequestError, which
 * handle turns into an answer with an "error" text. A tap aimed at an element searches the node
 * tree for exactly one match, checks that nothing covers it, and presses at its centre.
 */
#include "app/automation.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "app/game_app.h"
#include "app/screenshot_target.h"
#include "game/game.h"
#include "runtime/date_time.h"
#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum {

namespace {

using json = nlohmann::json;

// A failed request: the message becomes the answer's "error". It is kept whole, since a
// text quoted from the request may hold a NUL, where what() would end.
struct RequestError : std::runtime_error {
    explicit RequestError(const std::string& text) : std::runtime_error(text), message(text) {}
    std::string message;
};

// One request runs at most an hour of game time (about a second of real time), so that
// every request is answered soon.
constexpr double MAX_RUN_SECONDS = 3600;

// Requests are shallow; a bound on nesting keeps copying and writing a value (both
// recursive) from running out of stack on a hostile line.
constexpr int MAX_REQUEST_DEPTH = 64;

// The parser calls back at each opening bracket with the number of levels already open, starting
// from 0. So 64 nested levels pass, and the 65th, seen at depth 64, throws before the rest of the
// line is parsed.
json parseRequest(const std::string& line) {
    return json::parse(line, [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start ||
             event == json::parse_event_t::array_start) &&
            depth >= MAX_REQUEST_DEPTH)
            throw RequestError("bad request: nested deeper than " +
                               std::to_string(MAX_REQUEST_DEPTH) + " levels");
        // True keeps the value in the result; false would drop it without a message.
        return true;
    });
}

// Appends matches depth first, a parent before its children. The starting node itself is not
// tested, and a child that is no longer alive is skipped with all below it. Inactive nodes are
// included.
void collect(Node& node, const std::function<bool(Node&)>& match, std::vector<Node*>& out) {
    for (const auto& child : node.children()) {
        if (!child->alive()) continue;
        if (match(*child)) out.push_back(child.get());
        collect(*child, match, out);
    }
}

// Follows a path from the root, whose own name is not part of it. A step is a child's name or "#"
// and an index from 0: "Menu/#2" is the third child of the child named Menu. The index counts
// children that are no longer alive, but choosing one of them gives null, as does any step without
// a match.
Node* resolvePath(Node& root, const std::string& path) {
    Node* node = &root;
    std::size_t start = 0;
    // With "<=", a path ending in a slash gets one last empty step, which matches only a child
    // with an empty name.
    while (node && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string step =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Node* next = nullptr;
        const auto& children = node->children();
        if (!step.empty() && step[0] == '#') {
            std::size_t index = 0;
            try {
                // A step without a number, or with one too large, throws here and becomes null.
                // "#-1" wraps to a huge index, which the bound check below turns down.
                index = std::stoul(step.substr(1));
            } catch (const std::exception&) {
                return nullptr;
            }
            if (index < children.size() && children[index]->alive()) next = children[index].get();
        } else {
            for (const auto& c : children)
                if (c->alive() && c->name() == step) {
                    if (next) return nullptr;  // shared name: the path must use "#i"
                    next = c.get();
                }
        }
        node = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

// A node counts as within itself, and a null node is within nothing.
bool isWithin(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// Whether `a` comes after `b` in drawing order (a depth-first walk from the root).
bool drawnAfter(Node& root, const Node* a, const Node* b) {
    // The walk stops at whichever of the two it meets first, and that one is drawn earlier. A
    // parent is met before its children, so a child counts as drawn after its parent.
    const Node* firstSeen = nullptr;
    std::function<void(Node&)> walk = [&](Node& n) {
        if (firstSeen) return;
        if (&n == a || &n == b) {
            firstSeen = &n;
            return;
        }
        for (const auto& c : n.children()) walk(*c);
    };
    walk(root);
    return firstSeen == b;
}

json vec(Vec2 v) {
    return json::array({v.x, v.y});
}

}  // namespace

// Describes a node and, by recursion, its live children, inactive ones included. Keys such as
// "sprite", "text" and "interactable" appear only when the node has that component. Where a node
// has both an image and a label, "enabled" is the label's, since it is written last.
json describeNode(const Node& node) {
    json j;
    j["name"] = node.name();
    j["active"] = node.active;
    if (const auto* image = node.get<Image>()) j["enabled"] = image->enabled;
    if (const auto* label = node.get<Label>()) j["enabled"] = label->enabled;
    j["pos"] = vec(node.position);
    j["size"] = vec(node.size);
    j["scale"] = vec(node.scale);
    j["world"] = vec(node.worldCenter());
    if (const auto* image = node.get<Image>()) j["sprite"] = image->shownSprite();
    if (const auto* image = node.get<Image>(); image && image->picture)
        j["picture"] = {image->picture->width, image->picture->height};
    if (const auto* label = node.get<Label>()) j["text"] = label->text;
    if (const auto* button = node.get<Button>()) j["interactable"] = button->interactable;
    // Starting from an array makes a node without children show an empty list, not null.
    json children = json::array();
    for (const auto& child : node.children())
        if (child->alive()) children.push_back(describeNode(*child));
    j["children"] = children;
    return j;
}

// Json errors and RequestError become answers; any other exception goes on to the caller. The id
// stays null when the line cannot be parsed or is not an object.
std::string Automation::handle(const std::string& line, bool& quit) {
    json id = nullptr;
    json answer;
    try {
        const json request = parseRequest(line);
        if (!request.is_object()) throw RequestError("a request must be a JSON object");
        // Read before "op" is checked, so that the answer to a request with a bad "op" still
        // carries its id.
        if (request.contains("id")) id = request["id"];
        if (!request.contains("op") || !request["op"].is_string())
            throw RequestError("a request needs an \"op\" text");
        answer = dispatch(request["op"].get<std::string>(), request, quit);
        answer["ok"] = true;
    } catch (const json::exception& e) {
        answer = {{"ok", false}, {"error", std::string("bad request: ") + e.what()}};
    } catch (const RequestError& e) {
        answer = {{"ok", false}, {"error", e.message}};
    }
    answer["id"] = id;
    // An error text may quote bytes of the line that are not UTF-8; they are written as
    // U+FFFD so that every line gets its answer.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Each operation checks its fields before it acts, and returns an object, since handle adds its
// own keys to it.
json Automation::dispatch(const std::string& op, const json& request, bool& quit) {
    Stage& stage = app_.stage();
    if (op == "run") {
        if (!request.contains("seconds") || !request["seconds"].is_number())
            throw RequestError("run needs \"seconds\"");
        const double seconds = request["seconds"].get<double>();
        // The negated comparison also turns down NaN, which a plain "seconds < 0" would let
        // through. The upper bound also keeps the frame count below small enough to round.
        if (!(seconds >= 0) || seconds > MAX_RUN_SECONDS)
            throw RequestError(
                "seconds must be 0 to 3600: one request runs at most 3600 seconds "
                "of game time; send more requests for longer");
        // Time is rounded to the nearest whole frame: at 60 frames a second, 0.5 s runs 30 frames,
        // 0.01 s runs 1 and 0.008 s runs none. The answer gives the count, so a caller can see the
        // rounding.
        const long frames = std::lround(seconds * stage.targetFrameRate());
        driver_.runFrames(frames);
        return {{"time", stage.time()}, {"frames", frames}};
    }
    if (op == "state") return state();
    if (op == "tree") return {{"root", describeNode(stage.root())}};
    if (op == "log") return {{"lines", app_.log().takeNew()}};
    if (op == "clock") {
        if (!request.contains("utc") || !request["utc"].is_string())
            throw RequestError("clock needs \"utc\"");
        const auto t = parseIso(request["utc"].get<std::string>());
        if (!t) throw RequestError("utc must be YYYY-MM-DDTHH:MM:SS[.fffffff]Z");
        stage.clock().set(*t);
        return {{"utc", formatIso(stage.clock().now())}};
    }
    if (op == "pause" || op == "resume") {
        stage.pause(op == "pause");
        return json::object();
    }
    if (op == "tap") return tap(request);
    if (op == "service") return service(request);
    if (op == "screenshot") {
        if (!request.contains("file") || !request["file"].is_string())
            throw RequestError("screenshot needs \"file\"");
        const std::string file = request["file"].get<std::string>();
        // Asked before the driver is called, so a refused file name never reaches it.
        if (auto refusal = screenshotRefusal(file, app_.options())) throw RequestError(*refusal);
        if (auto error = driver_.screenshot(file)) throw RequestError(*error);
        return json::object();
    }
    if (op == "quit") {
        // Set before the game is asked to quit, so the caller learns of the request even when
        // quitting fails and the answer is an error.
        quit = true;
        if (!app_.quit()) throw RequestError(app_.unsaved());
        return json::object();
    }
    throw RequestError("unknown op \"" + op + "\"");
}

json Automation::service(const json& request) {
    if (!request.contains("name") || !request["name"].is_string())
        throw RequestError("service needs a \"name\"");
    const std::string name = request["name"].get<std::string>();
    SteeredService* steered = app_.services().steered(name);
    if (!steered) {
        std::string known;
        for (const auto& n : AppServices::names()) known += (known.empty() ? "" : ", ") + n;
        throw RequestError("unknown service \"" + name + "\"; the services are " + known);
    }
    // A failed "set" answers ok:false and leaves the calls for the next request. A "set"
    // whose later key fails may have applied earlier keys; the error names the key.
    if (request.contains("set"))
        if (auto error = steered->set(request["set"])) throw RequestError(name + ": " + *error);
    // Reported after any "set", so the answer shows the service with the new values. A request
    // without "set" just reads.
    json answer = steered->report();
    // Calls older than the log's window went unseen; the count tells a reader a gap is there.
    if (const std::size_t dropped = steered->calls().dropped()) answer["calls_dropped"] = dropped;
    answer["calls"] = steered->calls().take();
    return answer;
}

// Each part of the game describes its own section; here they are only collected.
json Automation::state() {
    return app_.game().stateSections.describe();
}

// Uses the first key present, in the order path, name, sprite, text, and ignores the others.
// Returns null with a reason in `error` unless exactly one node matches and it is active in the
// tree. A value that is not text throws a json error, which handle answers.
Node* Automation::findTapTarget(const json& request, std::string& error) {
    Node& root = app_.stage().root();
    std::vector<Node*> found;
    if (request.contains("path")) {
        if (Node* n = resolvePath(root, request["path"].get<std::string>())) found.push_back(n);
    } else if (request.contains("name")) {
        const std::string name = request["name"].get<std::string>();
        collect(
            root, [&](Node& n) { return n.name() == name; }, found);
    } else if (request.contains("sprite")) {
        const std::string sprite = request["sprite"].get<std::string>();
        collect(
            root,
            [&](Node& n) {
                const auto* image = n.get<Image>();
                // Compares the image's `sprite`, while describeNode reports shownSprite(), so the
                // two texts need not agree.
                return image && image->sprite == sprite;
            },
            found);
    } else if (request.contains("text")) {
        const std::string text = request["text"].get<std::string>();
        collect(
            root,
            [&](Node& n) {
                const auto* label = n.get<Label>();
                return label && label->text == text;
            },
            found);
    } else {
        error = "tap needs one of name, path, sprite, text, or x and y";
        return nullptr;
    }
    if (found.empty()) {
        error = "no element matches";
        return nullptr;
    }
    // Inactive nodes count here too: an active and an inactive element of the same name are two
    // matches, and the tap needs a path.
    if (found.size() > 1) {
        error = std::to_string(found.size()) + " elements match; use a path";
        return nullptr;
    }
    if (!found[0]->activeInTree()) {
        error = "the element " + found[0]->path() + " is inactive";
        return nullptr;
    }
    return found[0];
}

// Taps a point given by x and y as it is, with no check for cover, or the centre of the one
// element the request describes.
json Automation::tap(const json& request) {
    PointerInput& pointer = app_.stage().pointer();
    Vec2 point;
    if (request.contains("x") || request.contains("y")) {
        // Either coordinate alone selects this branch; at() then throws for the missing one, and
        // handle answers with an error.
        point = {request.at("x").get<float>(), request.at("y").get<float>()};
    } else {
        std::string error;
        Node* target = findTapTarget(request, error);
        if (!target) throw RequestError(error);
        point = target->worldCenter();
        Node* hit = pointer.hitTest(point);
        // The target is covered only if the node hit lies outside it, does not pass its input to
        // it, and is drawn after it. A label lying over a button that takes the press is not
        // covered: the button is drawn earlier, so the tap goes ahead and the button gets it.
        if (hit && !isWithin(hit, target) && PointerInput::handlerOf(hit) != target &&
            drawnAfter(app_.stage().root(), hit, target))
            throw RequestError("the element " + target->path() + " is covered by " + hit->path());
    }
    // Press and release come at the same point with no frame run between them. "hit" names the
    // node that took the press, which may differ from the target, or is null when none did.
    Node* took = pointer.press(point);
    pointer.release(point);
    return {{"hit", took ? json(took->path()) : json(nullptr)}};
}

}  // namespace plum

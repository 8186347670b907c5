#include "server/web_server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "command_line/metadata.h"
#include "command_line/settings.h"
#include "image/encoded_image.h"
#include "material/material_text.h"
#include "render/albedo.h"
#include "render/material_instance.h"
#include "render/renderer.h"
#include "server/bounded_server.h"
#include "server/caches.h"
#include "server/look.h"
#include "server/peer_socket.h"
#include "server/render_jobs.h"
#include "server/request_guard.h"
#include "server/web_assets.h"
#include "server/web_schema.h"
#include "stage/scene_setup.h"
#include "util/interruption.h"

namespace preview {

namespace {

// Request parameters that say how to answer, not what the look is.
const char* const kAnswerKeys[] = {"quality", "format", "client", "gen", "token", "passes"};

struct Served {
    const LoadedShader& shader;
    ServedFiles files;
    std::string font;
    int threads;
    RenderJobs jobs;
    SceneCache scenes;
    ModelCoordinates models;
    RecordingCache recordings;
    PassCache passes;
    AlbedoCache albedo;
};

void refuse(httplib::Response& response, int status, const std::string& field, const std::string& message)
{
    response.status = status;
    // A field or message that quotes bytes of the request which are not UTF-8 shows them as U+FFFD.
    response.set_content(nlohmann::json{{"field", field}, {"error", message}}.dump(
                             -1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json");
}

bool answer_key(const std::string& key)
{
    for (const char* answer : kAnswerKeys)
        if (key == answer)
            return true;
    return false;
}

Look look_of(const httplib::Request& request)
{
    Look look;
    for (const auto& [key, value] : request.params)
        if (!answer_key(key))
            look.emplace_back(key, value);
    return look;
}

// One of `allowed`, or the first when the request leaves it out.
std::string choice(const httplib::Request& request, const char* key, std::initializer_list<const char*> allowed)
{
    if (!request.has_param(key))
        return *allowed.begin();
    std::string value = request.get_param_value(key);
    for (const char* option : allowed)
        if (value == option)
            return value;
    std::string names;
    for (const char* option : allowed)
        names += (names.empty() ? "" : ", ") + std::string(option);
    throw SettingFailure(key, std::string(key) + ": '" + value + "' is not one of " + names);
}

std::string client_of(const httplib::Request& request)
{
    std::string client = request.has_param("client") ? request.get_param_value("client") : "anonymous";
    const bool plain = !client.empty() && client.size() <= 64 &&
                       std::all_of(client.begin(), client.end(), [](unsigned char c) {
                           return std::isalnum(c) != 0 || c == '-' || c == '_';
                       });
    if (!plain)
        throw SettingFailure("client", "client: up to 64 letters, digits, '-' and '_'");
    return client;
}

uint64_t generation_of(const httplib::Request& request)
{
    if (!request.has_param("gen"))
        return 0;
    const std::string text = request.get_param_value("gen");
    if (text.empty() || text.size() > 15 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        throw SettingFailure("gen", "gen: '" + text + "' is not a whole number of at most 15 digits");
    return std::stoull(text);
}

// The passes of a full image (sample_sums.h): the page refines the image
// shown one pass at a time. Capped as the samples per pixel are, in all, so
// that no request asks for more work than one image at the page's most
// samples; a request from no pass at all renders every pass.
int passes_of(const httplib::Request& request, const Options& options)
{
    if (!request.has_param("passes"))
        return 1;
    const std::string text = request.get_param_value("passes");
    const int most_samples = static_cast<int>(setting_named("spp")->page->high);
    const int most = std::max(1, most_samples / options.samples_per_pixel);
    const bool whole = !text.empty() && text.size() <= 4 &&
                       std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    const int passes = whole ? std::stoi(text) : 0;
    if (passes < 1 || passes > most)
        throw SettingFailure("passes", "passes: '" + text + "' is not a number of passes from 1 to " +
                                           std::to_string(most) + " (at most " + std::to_string(most_samples) +
                                           " samples per pixel in all, " + std::to_string(options.samples_per_pixel) +
                                           " a pass)");
    return passes;
}

void no_store(httplib::Response& response) { response.set_header("Cache-Control", "no-store"); }

// The scene of the options from the cache, within the queue's turn; what it
// read of the model kept for the look's warnings, which come outside it.
std::shared_ptr<const Scene> scene_of(Served& served, const Options& options)
{
    std::shared_ptr<const Scene> scene = served.scenes.get(scene_key(options), options.scene);
    if (!options.scene.stage.mesh.empty())
        served.models.note(options.scene.stage.mesh, scene->cloth_has_uvs);
    return scene;
}

// The command line of the look, embedded in the image as the command line embeds its own.
ImageText text_of(const Options& options, const Look& look, bool quick)
{
    std::vector<std::string> words{"napsheen-preview"};
    for (const std::string& argument : look_arguments(look))
        words.push_back(argument);
    if (quick)
        words.emplace_back("--spp=1");
    else if (options.passes > 1)
        words.push_back("--passes=" + std::to_string(options.passes));
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (std::string& word : words)
        argv.push_back(word.data());
    return image_text(options, static_cast<int>(argv.size()), argv.data());
}

// Runs `work` when the request's job has its turn in the queue: alone, with
// every thread, the cached scene safe to use. False, with the answer given,
// when it has none: a newer edit of its page has come, the queue is full, or
// `stop` (or the server's stopping) ended the wait.
bool in_turn(Served& served, RenderJob& job, const std::function<bool()>& stop, const std::function<void()>& work,
             httplib::Response& response)
{
    const RenderJobs::Outcome outcome = served.jobs.run_alone(job, stop, work);
    if (outcome == RenderJobs::Outcome::too_busy)
        refuse(response, 503, "look", "the server has too many renders waiting; try again");
    else if (outcome == RenderJobs::Outcome::stopped)
        refuse(response, 409, "gen", "a newer edit of this page has come, or the page has gone");
    return outcome == RenderJobs::Outcome::done;
}

// Whether a job should stop: a newer edit of its page has come, the server
// is stopping, or its client has gone (asked in the thread that answers it).
std::function<bool()> stop_of(Served& served, const RenderJob& job)
{
    const int socket = BoundedServer::current_socket();
    return [&served, &job, socket] {
        return job.cancelled.load() || served.jobs.closing() || (socket >= 0 && peer_has_closed(socket));
    };
}

std::shared_ptr<RenderJob> job_of(Served& served, const httplib::Request& request, bool quick,
                                  httplib::Response& response)
{
    std::shared_ptr<RenderJob> job = served.jobs.start(client_of(request), generation_of(request), quick);
    if (!job)
        refuse(response, 409, "gen", "a newer edit of this page has come");
    return job;
}

void render_route(Served& served, const httplib::Request& request, httplib::Response& response)
{
    const Look look = look_of(request);
    Options options = options_for_look(look, served.files);
    const bool quick = choice(request, "quality", {"full", "quick"}) == "quick";
    const bool exr = choice(request, "format", {"png", "exr"}) == "exr";
    if (quick)
        options.samples_per_pixel = 1;
    else
        options.passes = passes_of(request, options);

    const std::shared_ptr<RenderJob> job = job_of(served, request, quick, response);
    if (!job)
        return;
    const auto stop = stop_of(served, *job);
    // A full image gives way to another page's quick one that comes, and takes its turn again after it.
    std::atomic<bool> gave_way{false};
    const StopRequested stop_or_give_way = [&] {
        if (stop())
            return true;
        if (!quick && served.jobs.quick_waiting(*job))
            gave_way = true;
        return gave_way.load();
    };

    Image image;
    double noise = -1.0; // read in the request's turn, as the sums are
    bool stopped = false;
    do {
        gave_way = false;
        const bool ran = in_turn(
            served, *job, stop,
            [&] {
                const std::shared_ptr<const Scene> scene = scene_of(served, options);
                const MaterialInstance material(options.material, *scene); // a light name the stage does not have: refused
                RenderSettings settings{options.scene.width, options.scene.height, options.samples_per_pixel,
                                        served.threads};
                settings.passes = options.passes;
                RenderCounts counts;
                // A quick image is not refined: its sums would take the full image's place.
                image = quick ? served.recordings.image(scene, material, served.shader, settings, stop_or_give_way, counts)
                              : served.passes.image(image_key(options), served.recordings, scene, material,
                                                    served.shader, settings, stop_or_give_way, counts);
                noise = quick ? -1.0 : served.passes.relative_noise();
                stopped = stop();
            },
            response);
        if (!ran)
            return;
    } while (!stopped && gave_way);
    if (stopped) {
        served.jobs.count_stop();
        return refuse(response, 409, "gen", "a newer edit of this page has come, or the page has gone");
    }

    response.set_content(encoded_image(image, exr ? ImageFormat::exr : ImageFormat::png, text_of(options, with_paths(look, served.files), quick),
                                       options.display, quick ? PngCompression::fastest : PngCompression::smallest),
                         exr ? "image/x-exr" : "image/png");
    if (exr) // the page names the file after the look
        response.set_header("Content-Disposition", "attachment");
    response.set_header("X-Napsheen-Generation", std::to_string(job->generation));
    response.set_header("X-Napsheen-Quality", quick ? "quick" : "full");
    response.set_header("X-Napsheen-Samples", std::to_string(options.samples_per_pixel * options.passes));
    if (noise >= 0.0)
        response.set_header("X-Napsheen-Noise", std::to_string(noise));
    no_store(response);
}

// The light names of a look, checked against the stage a render of it has,
// which the queue's turn keeps in the cache for the render that follows.
void check_light_names(Served& served, const Options& options)
{
    const std::shared_ptr<const Scene> scene = scene_of(served, options);
    // cppcheck-suppress unreadVariable
    const MaterialInstance checked(options.material, *scene);
}

void mi_route(Served& served, const httplib::Request& request, httplib::Response& response)
{
    const Options options = print_options_for_look(look_of(request), served.files);
    const std::shared_ptr<RenderJob> job = job_of(served, request, true, response);
    if (!job || !in_turn(served, *job, stop_of(served, *job), [&] { check_light_names(served, options); }, response))
        return;
    response.set_content(material_text(options.material, options.instance), "text/plain; charset=utf-8");
    no_store(response);
}

void albedo_route(Served& served, const httplib::Request& request, httplib::Response& response)
{
    const Options options = options_for_look(look_of(request), served.files);
    const std::shared_ptr<RenderJob> job = job_of(served, request, true, response);
    if (!job)
        return;
    AlbedoPlot plot;
    const std::function<bool()> stop = stop_of(served, *job);
    if (!in_turn(served, *job, stop,
                 [&] {
                     check_light_names(served, options);
                     plot = served.albedo.get(options.material, served.shader, served.font, stop);
                 },
                 response))
        return;
    if (plot.png.empty()) {
        served.jobs.count_stop();
        return refuse(response, 409, "gen", "a newer edit of this page has come, or the page has gone");
    }
    response.set_content(plot.png, "image/png");
    response.set_header("X-Napsheen-Albedo-Warning", plot.warning);
    no_store(response);
}

void file_route(const httplib::Request& request, httplib::Response& response)
{
    const WebAsset* asset = web_asset(request.path);
    if (asset == nullptr)
        return refuse(response, 404, "path", "no such page");
    response.set_content(reinterpret_cast<const char*>(asset->bytes), asset->size, asset->content_type);
    response.set_header("Cache-Control", "no-cache");
}

// Each route's failures as answers: a refused look is the client's, naming the
// setting at fault where one is; anything else is the server's.
template <class Route>
httplib::Server::Handler guarded(Route route)
{
    return [route](const httplib::Request& request, httplib::Response& response) {
        try {
            route(request, response);
        } catch (const SettingFailure& failure) {
            refuse(response, 400, failure.setting, failure.what());
        } catch (const Failure& failure) {
            refuse(response, 400, "look", failure.what());
        } catch (const std::exception& error) {
            refuse(response, 500, "look", error.what());
        }
    };
}

void add_routes(httplib::Server& server, Served& served)
{
    server.Get("/api/schema", guarded([&served](const httplib::Request&, httplib::Response& response) {
                   response.set_content(web_schema_json(served.files), "application/json");
               }));
    server.Get("/api/render", guarded([&served](const httplib::Request& request, httplib::Response& response) {
                   render_route(served, request, response);
               }));
    server.Get("/api/mi", guarded([&served](const httplib::Request& request, httplib::Response& response) {
                   mi_route(served, request, response);
               }));
    server.Get("/api/warnings", guarded([&served](const httplib::Request& request, httplib::Response& response) {
                   response.set_content(
                       nlohmann::json{{"warnings", look_warnings(look_of(request), served.files,
                                                                 [&served](const std::string& model) {
                                                                     return served.models.has_uvs(model);
                                                                 })}}
                           .dump(),
                                        "application/json");
                   no_store(response);
               }));
    server.Get("/api/status", guarded([&served](const httplib::Request&, httplib::Response& response) {
                   const RenderJobs::Counts counts = served.jobs.counts();
                   response.set_content(nlohmann::json{{"renders_done", counts.done},
                                                       {"renders_stopped", counts.stopped},
                                                       {"refused_busy", counts.too_busy},
                                                       {"waiting", counts.waiting},
                                                       {"rendering", counts.rendering},
                                                       {"passes_rendered", served.passes.passes_rendered()}}
                                            .dump(),
                                        "application/json");
                   no_store(response);
               }));
    server.Get("/api/albedo", guarded([&served](const httplib::Request& request, httplib::Response& response) {
                   albedo_route(served, request, response);
               }));
    server.Get(".*", guarded(file_route));
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                                {"Content-Security-Policy", "default-src 'self'; img-src 'self' blob: data:; connect-src 'self' blob:"}});
}

// Every request is checked before any work (request_guard.h); a page
// opened with the token keeps it in a cookie for the requests it makes.
void guard_requests(httplib::Server& server, const Listening& listening)
{
    server.set_pre_routing_handler([&listening](const httplib::Request& request, httplib::Response& response) {
        if (const std::optional<Refusal> refusal = refusal_of(listening, request)) {
            BoundedServer::close_after_answer();
            refuse(response, refusal->status, refusal->field, refusal->message);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!listening.token.empty() && request.has_param("token"))
            response.set_header("Set-Cookie", token_cookie(listening) + "=" + listening.token +
                                                  "; Path=/; HttpOnly; SameSite=Strict");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // What the library refuses by itself (a request line it cannot read, an
    // address too long) is answered as every refusal is.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        BoundedServer::close_after_answer();
        refuse(response, response.status, "request", "the request cannot be read as HTTP, or is too long");
        return httplib::Server::HandlerResponse::Handled;
    }));
}

int bind(httplib::Server& server, const ServeSettings& settings)
{
    if (settings.port == 0) {
        const int port = server.bind_to_any_port(settings.address);
        if (port > 0)
            return port;
    } else if (server.bind_to_port(settings.address, settings.port)) {
        return settings.port;
    }
    throw Failure("--serve: cannot listen on " + settings.address + " port " + std::to_string(settings.port) +
                  " (in use, or not an address of this machine)");
}

// Every signal that ends a command-line run (interruption.h) stops the
// server, but for SIGPIPE, which a client gone mid-answer sends; every
// thread started after this has them blocked.
sigset_t stop_signals()
{
    sigset_t signals = handled_signals();
    sigdelset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

} // namespace

void serve(const Options& options, const LoadedShader& shader)
{
    signal(SIGPIPE, SIG_IGN); // a client gone mid-answer is an error of that write alone
    const sigset_t signals = stop_signals();
    web_schema_json(); // reads the declaration now, so a bad one stops the server before it listens

    Served served{shader,       options.serve,      options.font,     options.threads, RenderJobs(), SceneCache(),
                  ModelCoordinates(), RecordingCache(), PassCache(), AlbedoCache()};
    BoundedServer server;
    // The library's default also shares the port with any other server that asks (SO_REUSEPORT),
    // which would hide a port in use; only a quick restart's reuse is wanted.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    add_routes(server, served);
    const Listening listening = listening_on(options.serve.address, bind(server, options.serve));
    guard_requests(server, listening);
    if (!listening.token.empty())
        std::cerr << "napsheen-preview: warning: listening on " << options.serve.address
                  << ", which other machines may reach; the page answers only its address with the token\n";
    std::cout << "napsheen-preview: the look-development page is at " << page_address(listening) << std::endl;

    // A listener that ends by itself (its socket failed) wakes the wait below as a signal would:
    // every thread blocks SIGTERM, so it waits for sigwait.
    std::atomic<bool> listener_running{true};
    std::thread listener([&server, &listener_running] {
        if (!server.listen_after_bind())
            kill(getpid(), SIGTERM);
        listener_running = false;
    });
    int signal_number = 0;
    sigwait(&signals, &signal_number);
    served.jobs.close(); // a render in progress would hold up the stop
    // A stop that comes before the listener has started is not heard by it:
    // asked again until it has ended.
    while (listener_running) {
        server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    listener.join();
    std::cerr << "napsheen-preview: stopped serving\n";
}

} // namespace preview

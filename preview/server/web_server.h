// napsheen-preview --serve: the look-development page and the renders it
// asks for, from the library loaded once. Listens on 127.0.0.1 unless
// another address is asked for (with a warning, and a token in the page's
// address that every request must then carry), prints the page's address
// on standard output, and serves until SIGINT, SIGTERM or another signal
// that ends a command-line run (interruption.h).
//
//   GET /, /app.js, /style.css   the page and its modules (look.js, ...),
//                                built into the program
//   GET /api/schema              the controls (web_schema.h)
//   GET /api/render?LOOK         the image: quality=quick|full, format=png|exr,
//                                client=ID and gen=N (a newer gen of the same
//                                client cancels this one: 409), passes=N (a
//                                full image of N passes, the last one's sums
//                                kept for the next: the page's refinement)
//   GET /api/mi?LOOK             the material as --print-mi prints it
//   GET /api/albedo?LOOK         the albedo plot, as --albedo draws it
//   GET /api/warnings?LOOK       {"warnings": [...]}: the command line's
//                                warnings, were the look its flags
//
// Every request of a look takes its turn in one queue (render_jobs.h),
// quick images, instances and albedo plots ahead of full images; the light
// names of a look are checked against the stage its render has, kept for
// the next request of the same stage, and the last material's albedo plot
// is kept for the next request of the same material.
//
// A look the command line or the page's limits refuse gets 400 and
// {"field": KEY, "error": MESSAGE}; so does a request from anywhere but the
// page (request_guard.h), naming the header at fault. Connections are
// bounded in time and size (bounded_server.h).
#ifndef NAPSHEEN_PREVIEW_WEB_SERVER_H
#define NAPSHEEN_PREVIEW_WEB_SERVER_H

#include "command_line/options.h"
#include "render/loaded_shader.h"

namespace preview {

void serve(const Options& options, const LoadedShader& shader);

} // namespace preview

#endif

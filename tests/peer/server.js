'use strict';

// The simulated Orbel: the Orbel's REST API over HTTPS with a self-signed certificate, and a
// control channel (plain HTTP JSON) through which a test steers it. Loopback only.
//
//   node server.js --host 127.0.0.x --port N --control-port M [--cert-dir DIR]
//
// Port 0 picks a free port. When listening it prints one line on standard output:
//   ready <port> <controlPort> <sha256 fingerprint of its certificate, lower-case hex>
// It exits when its standard input closes, so it never outlives the test that started it.
//
// Control channel (all JSON):
//   POST /control/next {status, body, rawBody, headers, delayMs, hang, drop, actThenDrop,
//                       omitVersionHeader, times, fillBytes, stall}
//        the next API request(s) (times, default 1) get this answer instead of the normal one:
//        status (with body or rawBody, else no body), after delayMs; hang never answers;
//        drop closes the connection; actThenDrop handles the request as usual (its change is
//        made) and then closes the connection without answering; omitVersionHeader leaves out
//        "Yorv-Software-Version";
//        fillBytes streams a body of that many bytes (chunked, no length announced), and with
//        stall never ends it. headers may carry a Location for a redirect.
//   DELETE /control/next         forgets the answers still queued
//   GET  /control/last-request   {method, path, headers, rawHeaders, body} of the last API request
//   GET  /control/requests       every API request so far, with the status of its answer once
//                                sent; DELETE clears the list
//   GET  /control/state          the state;  POST /control/state {key: value} replaces those keys
//   GET  /control/code           {token_id, email, code} of the last sign-in code sent by e-mail
//   POST /control/hostile-names  adds hostile SSIDs to the scan and a user with a 300-character
//                                machine name (state.js, addHostileNames)
//   POST /control/sessions/forget  forgets every sign-in session, as a restarted Orbel does (its
//                                users stay); {forgotten: count}. A restart of this process forgets
//                                them too, and the state with them.
// An event channel in ./eventchannel.js, when present, is attached with
// attach(httpsServer, state, control), where control.addRoute(method, path, handler) adds a
// control route; handler(json, request) returns the JSON answer (or a promise of it).

const fs = require('node:fs');
const http = require('node:http');
const https = require('node:https');
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');
const {execFileSync} = require('node:child_process');

const {initialState, addHostileNames} = require('./state.js');
const {OrbelApi} = require('./routes.js');

function parseArguments(argv) {
    const options = {host : '127.0.0.1', port : 0, controlPort : 0, certDir : null};
    for (let i = 0; i < argv.length; i += 2) {
        const [name, value] = [ argv[i], argv[i + 1] ];
        if (value === undefined) {
            throw new Error(`missing value for ${name}`);
        }
        if (name === '--host')
            options.host = value;
        else if (name === '--port')
            options.port = Number(value);
        else if (name === '--control-port')
            options.controlPort = Number(value);
        else if (name === '--cert-dir')
            options.certDir = value;
        else
            throw new Error(`unknown argument ${name}`);
    }
    if (!/^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(options.host) && options.host !== '::1') {
        throw new Error(`refusing to listen on ${options.host}: loopback only`);
    }
    return options;
}

// The certificate and key in certDir, made with the openssl command when missing.
function certificate(host, certDir) {
    const folder = certDir || fs.mkdtempSync(path.join(os.tmpdir(), 'orbel-peer-'));
    fs.mkdirSync(folder, {recursive : true});
    const certFile = path.join(folder, 'cert.pem');
    const keyFile = path.join(folder, 'key.pem');
    if (!fs.existsSync(certFile) || !fs.existsSync(keyFile)) {
        execFileSync('openssl',
                     [
                         'req',
                         '-x509',
                         '-newkey',
                         'ec',
                         '-pkeyopt',
                         'ec_paramgen_curve:P-256',
                         '-nodes',
                         '-keyout',
                         keyFile,
                         '-out',
                         certFile,
                         '-days',
                         '3650',
                         '-subj',
                         '/CN=Simulated Orbel',
                         '-addext',
                         `subjectAltName=IP:${host}`,
                     ],
                     {stdio : [ 'ignore', 'ignore', 'pipe' ]});
    }
    const cert = fs.readFileSync(certFile);
    const fingerprint = new crypto.X509Certificate(cert).fingerprint256.replace(/:/g, '').toLowerCase();
    return {cert, key : fs.readFileSync(keyFile), fingerprint};
}

function readBody(request) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        request.on('data', (chunk) => chunks.push(chunk));
        request.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
        request.on('error', reject);
    });
}

function parseJson(text) {
    try {
        return text ? JSON.parse(text) : undefined;
    } catch {
        return undefined;
    }
}

function sendJson(response, status, value) {
    const text = value === undefined ? '' : JSON.stringify(value);
    response.writeHead(status,
                       {'Content-Type' : 'application/json', 'Content-Length' : Buffer.byteLength(text)});
    response.end(text);
}

class Control {
    constructor(state) {
        this.state = state;
        this.overrides = [];
        this.requests = [];
        this.routes = new Map();
        this.addRoute('POST', '/control/next', (json) => {
            this.overrides.push({times : 1, ...json});
            return {queued : this.overrides.length};
        });
        this.addRoute('DELETE', '/control/next', () => {
            this.overrides = [];
            return {};
        });
        this.addRoute('GET', '/control/last-request', () => this.requests[this.requests.length - 1] || null);
        this.addRoute('GET', '/control/requests', () => this.requests);
        this.addRoute('DELETE', '/control/requests', () => {
            this.requests = [];
            return {};
        });
        this.addRoute('GET', '/control/state', () => this.state);
        this.addRoute('POST', '/control/state', (json) => {
            Object.assign(this.state, json || {});
            return this.state;
        });
        this.addRoute('GET', '/control/code', () => this.state.lastToken);
        this.addRoute('POST', '/control/hostile-names', () => addHostileNames(this.state));
    }

    addRoute(method, routePath, handler) { this.routes.set(`${method} ${routePath}`, handler); }

    // The override for the next API request, if one is queued.
    takeOverride() {
        const next = this.overrides[0];
        if (!next) {
            return undefined;
        }
        next.times -= 1;
        if (next.times <= 0) {
            this.overrides.shift();
        }
        return next;
    }

    async serve(request, response) {
        const routePath = new URL(request.url, 'http://control').pathname;
        const handler = this.routes.get(`${request.method} ${routePath}`);
        if (!handler) {
            sendJson(response, 404, {error : 'no such control route'});
            return;
        }
        try {
            const json = parseJson(await readBody(request));
            sendJson(response, 200, (await handler(json, request)) ?? null);
        } catch (error) {
            sendJson(response, 500, {error : String(error && error.message)});
        }
    }
}

async function serveApi(api, control, request, response) {
    const text = await readBody(request);
    const url = new URL(request.url, 'https://orbel');
    const rawHeaders = [];
    for (let i = 0; i < request.rawHeaders.length; i += 2) {
        rawHeaders.push([ request.rawHeaders[i], request.rawHeaders[i + 1] ]);
    }
    const record =
        {method : request.method, path : url.pathname, headers : request.headers, rawHeaders, body : text};
    control.requests.push(record);

    const override = control.takeOverride() || {};
    if (override.hang) {
        return; // never answered; the client gives up or the connection closes
    }
    if (override.delayMs) {
        await new Promise((resolve) => setTimeout(resolve, override.delayMs));
    }
    if (override.drop) {
        request.socket.destroy();
        return;
    }
    const result = override.status === undefined ? api.handle({
        method : request.method,
        path : url.pathname,
        headers : request.headers,
        json : parseJson(text)
    })
                                                 : {status : override.status};
    if (override.actThenDrop) {
        request.socket.destroy();
        return;
    }
    const status = result.status;
    record.status = status;
    let body;
    if (override.rawBody !== undefined)
        body = String(override.rawBody);
    else if (override.body !== undefined)
        body = JSON.stringify(override.body);
    else if (result.body !== undefined && request.method !== 'HEAD')
        body = JSON.stringify(result.body);
    const headers = {...(result.headers || {}), ...(override.headers || {})};
    if (!override.omitVersionHeader) {
        headers['Yorv-Software-Version'] = api.state.info.software_version;
    }
    if (override.fillBytes !== undefined) {
        await streamFiller(response, status, headers, Number(override.fillBytes), override.stall === true);
        return;
    }
    if (body !== undefined) {
        headers['Content-Type'] = 'application/json';
        headers['Content-Length'] = Buffer.byteLength(body);
    } else if (status !== 204 && status !== 304) {
        headers['Content-Length'] = 0;
    }
    response.writeHead(status, headers);
    response.end(body);
}

// A long body of spaces (valid JSON whitespace) written in chunks, for replies larger than a
// client takes; with stall the reply never ends.
async function streamFiller(response, status, headers, bytes, stall) {
    response.writeHead(status, {...headers, 'Content-Type' : 'application/json'});
    const chunk = Buffer.alloc(64 * 1024, 0x20);
    for (let sent = 0; sent < bytes && !response.destroyed; sent += chunk.length) {
        const part = chunk.subarray(0, Math.min(chunk.length, bytes - sent));
        if (!response.write(part)) {
            await new Promise((resolve) => {
                response.once('drain', resolve);
                response.once('close', resolve);
            });
        }
    }
    if (!stall) {
        response.end();
    }
}

function listen(server, port, host) {
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => resolve(server.address().port));
    });
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    const {cert, key, fingerprint} = certificate(options.host, options.certDir);
    const state = initialState();
    const api = new OrbelApi(state);
    const control = new Control(state);
    control.addRoute('POST', '/control/sessions/forget', () => {
        const forgotten = api.sessions.size;
        api.sessions.clear();
        return {forgotten};
    });

    const answer = (request, response) => {
        serveApi(api, control, request, response).catch((error) => {
            process.stderr.write(`request failed: ${error && error.stack}\n`);
            response.destroy();
        });
    };
    const httpsServer = https.createServer({cert, key});
    httpsServer.on('request', answer);
    const eventChannel = path.join(__dirname, 'eventchannel.js');
    if (fs.existsSync(eventChannel)) {
        require(eventChannel).attach(httpsServer, state, control);
    }
    // The control server answers the geolocation service's lookups too, over plain HTTP: a client
    // trusts only the Orbel's pinned certificate, and the geolocation service goes by the system's.
    const controlServer = http.createServer((request, response) => {
        if (/^\/[^/]+\/json\/$/.test(new URL(request.url, 'http://control').pathname)) {
            answer(request, response);
        } else {
            control.serve(request, response);
        }
    });

    const port = await listen(httpsServer, options.port, options.host);
    const controlPort = await listen(controlServer, options.controlPort, options.host);
    process.stdout.write(`ready ${port} ${controlPort} ${fingerprint}\n`);

    process.stdin.on('end', () => process.exit(0));
    process.stdin.resume();
    process.on('SIGTERM', () => process.exit(0));
}

main().catch((error) => {
    process.stderr.write(`${error && error.stack ? error.stack : error}\n`);
    process.exit(1);
});

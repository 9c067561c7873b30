'use strict';

// The Orbel's event channel: a Socket.IO 4 server (Engine.IO 4) on the same HTTPS server as the
// REST API, at "/socket.io/", without per-message compression. A test steers it through control
// routes (all JSON, POST unless noted):
//   /control/socket/emit        {event, items: [...]}  emits the event with those items to every socket;
//                               {raw: "..."} sends the text as a raw Socket.IO packet instead;
//                               {engine: {type, data, binary}} sends one Engine.IO packet of that type
//                               (an unknown type goes out as garbage; binary sends the data as bytes)
//   /control/socket/drop        {mode: "close" | "destroy"}  ends every transport: "close" closes the
//                               Engine.IO connections, "destroy" cuts every TLS connection of the server
//                               (once each polling session has its request waiting)
//   /control/socket/disconnect  disconnects every socket from the server side ("41")
//   /control/socket/refuse      {refuse: bool, message}  refuses (or accepts again) the namespace
//   /control/socket/stop        refuses new connections and cuts the current ones
//   /control/socket/restart     accepts connections again
//   /control/socket/heartbeat   {pingInterval, pingTimeout}  for connections made from now on
//   /control/socket/freeze      stops sending pings on the current connections
//   /control/socket/upgrades    {allow: bool}  offers the WebSocket upgrade (as by default) or not, to
//                               connections made from now on: those stay on polling
//   /control/socket/hang        {hang: bool}  stops (or resumes) reading every TLS connection of the
//                               server, those open and those to come: an Orbel that no longer answers
//   /control/socket/max-payload {bytes}  the longest payload the server takes in one request (its
//                               maxPayload in the handshake; a longer POST is refused and ends the
//                               session), for connections made from now on; 1000000 by default
//   GET /control/socket/seen    what the server saw: handshakes (headers of each polling handshake),
//                               upgrades (headers of each WebSocket request, deflate offered or not),
//                               connections (sid, transport, upgraded, and once it ended the
//                               disconnectReason: "client namespace disconnect" when the client
//                               closed it, and endedAt: when, in ms since the epoch: for the
//                               client's disconnect, when that arrived), events the clients emitted
//   DELETE /control/socket/seen forgets it
//   /control/socket/drop-post   the next polling POST of a session is taken (its packets reach the
//                               server) and its connection cut before the answer
//   /control/socket/emit-batch  {count, batch, event, item}  sends the same event count times to every
//                               socket, batch packets per turn of the event loop; the packet is encoded
//                               once, so a client's speed is what a benchmark measures
const {Server} = require('socket.io');

function pickHeaders(request) {
    const hosts = [];
    for (let i = 0; i < request.rawHeaders.length; i += 2) {
        if (request.rawHeaders[i].toLowerCase() === 'host') {
            hosts.push(request.rawHeaders[i + 1]);
        }
    }
    return {
        host : request.headers.host,
        hostHeaderCount : hosts.length,
        origin : request.headers.origin,
        cookie : request.headers.cookie,
        extensions : request.headers['sec-websocket-extensions'],
        url : request.url,
    };
}

function attach(httpsServer, state, control) {
    const seen = {handshakes : [], upgrades : [], connections : [], events : []};
    const gate = {accepting : true, refuse : false, refuseMessage : 'refused'};
    const tlsSockets = new Set();
    let hanging = false;

    httpsServer.on('secureConnection', (socket) => {
        tlsSockets.add(socket);
        socket.on('close', () => tlsSockets.delete(socket));
        if (hanging) {
            socket.pause();
        }
    });
    httpsServer.on('upgrade', (request) => {
        if (request.url.startsWith('/socket.io/')) {
            const headers = pickHeaders(request);
            seen.upgrades.push({...headers, deflateOffered : /permessage-deflate/i.test(headers.extensions || '')});
        }
    });

    const io = new Server(httpsServer, {
        path : '/socket.io/',
        // A client on a loaded machine (sanitizers, two busy cores) can stall longer than Engine.IO's
        // 10 s while it moves to the WebSocket, which the server then closes: the client stays on
        // polling for good, and a test that expects the WebSocket fails. The server waits longer (a
        // loaded app has taken over a minute).
        upgradeTimeout : 600000,
        perMessageDeflate : false,
        httpCompression : false,
        serveClient : false,
        cookie : false,
        allowRequest : (request, callback) => {
            const isHandshake = !new URL(request.url, 'https://orbel').searchParams.has('sid');
            if (isHandshake) {
                seen.handshakes.push({...pickHeaders(request), accepted : gate.accepting});
            }
            callback(gate.accepting ? null : 'stopped', gate.accepting);
        },
    });

    io.use((socket, next) => next(gate.refuse ? new Error(gate.refuseMessage) : undefined));
    io.on('connection', (socket) => {
        const record = {sid : socket.conn.id, transport : socket.conn.transport.name, upgraded : false};
        seen.connections.push(record);
        socket.conn.on('upgrade', (transport) => {
            record.transport = transport.name;
            record.upgraded = true;
        });
        socket.onAny((event, ...items) => seen.events.push({event, items}));
        socket.on('disconnect', (reason) => {
            record.disconnectReason = reason;
            record.endedAt = Date.now();
        });
    });

    const sockets = () => [...io.of('/').sockets.values() ];

    control.addRoute('POST', '/control/socket/emit', (json) => {
        const targets = sockets();
        for (const socket of targets) {
            if (json.engine !== undefined) {
                const data = json.engine.binary ? Buffer.from(String(json.engine.data)) : json.engine.data;
                socket.conn.sendPacket(json.engine.type, data);
            } else if (json.raw !== undefined) {
                socket.conn.write(String(json.raw));
            } else {
                socket.emit(json.event, ...(json.items || []));
            }
        }
        return {sockets : targets.length};
    });
    const pollsWait = () => sockets().every(
        (socket) => socket.conn.transport.name !== 'polling' || socket.conn.transport.writable);
    const whenPollsWait = async (limitMs) => {
        for (const start = Date.now(); !pollsWait() && Date.now() - start < limitMs;) {
            await new Promise((resolve) => setTimeout(resolve, 5));
        }
    };
    control.addRoute('POST', '/control/socket/drop', (json) => {
        const mode = (json && json.mode) || 'close';
        const count = sockets().length;
        if (mode === 'destroy') {
            // A polling session between two requests would lose nothing to the cut and carry on
            // over a new connection: cut once each has its request waiting (a moment at most).
            return whenPollsWait(2000).then(() => {
                for (const socket of tlsSockets) {
                    socket.destroy();
                }
                return {sockets : count};
            });
        } else {
            for (const socket of sockets()) {
                socket.conn.close();
            }
        }
        return {sockets : count};
    });
    control.addRoute('POST', '/control/socket/disconnect', () => {
        const targets = sockets();
        for (const socket of targets) {
            socket.disconnect(true);
        }
        return {sockets : targets.length};
    });
    control.addRoute('POST', '/control/socket/refuse', (json) => {
        gate.refuse = !json || json.refuse !== false;
        gate.refuseMessage = (json && json.message) || 'refused';
        return {refuse : gate.refuse};
    });
    control.addRoute('POST', '/control/socket/stop', () => {
        gate.accepting = false;
        for (const socket of sockets()) {
            socket.conn.close();
        }
        for (const socket of tlsSockets) {
            socket.destroy();
        }
        return {};
    });
    control.addRoute('POST', '/control/socket/restart', () => {
        gate.accepting = true;
        return {};
    });
    control.addRoute('POST', '/control/socket/heartbeat', (json) => {
        if (json && json.pingInterval) {
            io.engine.opts.pingInterval = json.pingInterval;
        }
        if (json && json.pingTimeout) {
            io.engine.opts.pingTimeout = json.pingTimeout;
        }
        return {pingInterval : io.engine.opts.pingInterval, pingTimeout : io.engine.opts.pingTimeout};
    });
    control.addRoute('POST', '/control/socket/freeze', () => {
        const targets = sockets();
        for (const socket of targets) {
            const conn = socket.conn;
            clearTimeout(conn.pingIntervalTimer);
            clearTimeout(conn.pingTimeoutTimer);
            conn.pingTimeoutTimer = null;
            conn.schedulePing = () => {};
            conn.resetPingTimeout = () => {};
        }
        return {sockets : targets.length};
    });
    control.addRoute('POST', '/control/socket/upgrades', (json) => {
        io.engine.opts.allowUpgrades = !json || json.allow !== false;
        return {allow : io.engine.opts.allowUpgrades};
    });
    control.addRoute('POST', '/control/socket/max-payload', (json) => {
        io.engine.opts.maxHttpBufferSize = Number(json && json.bytes) || 1e6;
        return {bytes : io.engine.opts.maxHttpBufferSize};
    });
    control.addRoute('POST', '/control/socket/hang', (json) => {
        hanging = !json || json.hang !== false;
        for (const socket of tlsSockets) {
            if (hanging) {
                socket.pause();
            } else {
                socket.resume();
            }
        }
        return {hang : hanging};
    });
    // Ahead of the Engine.IO server's own listener: the answer of the chosen POST cuts the
    // connection instead of going out.
    let dropNextPost = false;
    httpsServer.prependListener('request', (request, response) => {
        if (!dropNextPost || request.method !== 'POST' || !request.url.startsWith('/socket.io/') ||
            !new URL(request.url, 'https://orbel').searchParams.has('sid')) {
            return;
        }
        dropNextPost = false;
        response.writeHead = () => {
            request.socket.destroy();
            return response;
        };
        response.end = () => response;
    });
    control.addRoute('POST', '/control/socket/drop-post', () => {
        dropNextPost = true;
        return {};
    });
    control.addRoute('GET', '/control/socket/seen', () => ({
                                                         ...seen,
                                                         connected : sockets().map((socket) => ({
                                                                                       sid : socket.conn.id,
                                                                                       transport : socket.conn.transport.name,
                                                                                   })),
                                                     }));
    control.addRoute('DELETE', '/control/socket/seen', () => {
        seen.handshakes = [];
        seen.upgrades = [];
        seen.connections = [];
        seen.events = [];
        return {};
    });
    // Many identical events for a benchmark: encoded once, written in batches so the server keeps
    // up with the clients; answers once every packet is handed to the transports.
    control.addRoute('POST', '/control/socket/emit-batch', (json) => {
        const count = Math.max(0, Number(json.count) || 0);
        const batch = Math.max(1, Number(json.batch) || 500);
        const item = json.item || {
            code : 17,
            message : 'IP blocked',
            timestamp : '2024-03-05T10:20:30.123456Z',
            data : {ip_address : '203.0.113.7', country_code : 'RU'},
        };
        const packet = '2' + JSON.stringify([ json.event || 'alert', item ]);
        const targets = sockets();
        return new Promise((resolve) => {
            let sent = 0;
            const next = () => {
                const end = Math.min(count, sent + batch);
                for (; sent < end; ++sent) {
                    for (const socket of targets) {
                        socket.conn.write(packet);
                    }
                }
                if (sent < count) {
                    setImmediate(next);
                } else {
                    resolve({sockets : targets.length, count});
                }
            };
            next();
        });
    });

    return io;
}

module.exports = {attach};

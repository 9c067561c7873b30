'use strict';

// Writes the fuzzers' seed corpus (fuzz/corpus/<target>/) from the simulated Orbel's own state and
// with the encoders its Socket.IO server uses, so the seeds are the payloads the app really reads.
//   node fuzz/make-seeds.js
const fs = require('node:fs');
const path = require('node:path');

const peer = path.join(__dirname, '..', 'tests', 'peer');
const {initialState} = require(path.join(peer, 'state.js'));
const {Encoder, PacketType} = require(path.join(peer, 'node_modules', 'socket.io-parser'));
const engineParser = require(path.join(peer, 'node_modules', 'engine.io-parser'));

const state = initialState();
const corpus = path.join(__dirname, 'corpus');

function write(target, name, content) {
    const folder = path.join(corpus, target);
    fs.mkdirSync(folder, {recursive : true});
    fs.writeFileSync(path.join(folder, name), content);
}

// Socket.IO packets as the server encodes them.
const encoder = new Encoder();
const socketPackets = {
    connect : {type : PacketType.CONNECT, nsp : '/', data : {sid : 'Qx1Yb2fVgk3Z4nAAAB'}},
    disconnect : {type : PacketType.DISCONNECT, nsp : '/'},
    refused : {type : PacketType.CONNECT_ERROR, nsp : '/', data : {message : 'refused'}},
    alert : {type : PacketType.EVENT, nsp : '/', data : [ 'alert', state.alerts[0] ]},
    connection : {type : PacketType.EVENT, nsp : '/', data : [ 'current_connection', state.connection ]},
    scan : {
        type : PacketType.EVENT,
        nsp : '/',
        data : [ 'scan_result', {timestamp : '2024-03-05T10:20:30.123456Z', visible_aps : state.scanResults} ],
    },
    cloud : {type : PacketType.EVENT, nsp : '/', data : [ 'cloud_state', {state : state.cloud} ]},
    gateway : {
        type : PacketType.EVENT,
        nsp : '/',
        data : [ 'network_configuration', {current_gateway : '192.168.61.1', new_gateway : '192.168.62.1', dhcp : true} ],
    },
    portal : {type : PacketType.EVENT, nsp : '/admin', id : 7, data : [ 'captive_portal_mode', {active : false} ]},
};
const encoded = {};
for (const [name, packet] of Object.entries(socketPackets)) {
    encoded[name] = encoder.encode(packet)[0];
    write('fuzz_socketio', name, encoded[name]);
}

// Engine.IO: the handshake, single packets and a polling payload, as the server encodes them.
const handshake = JSON.stringify(
    {sid : 'mXz3bQ1k9QvWc2aAAAA', upgrades : [ 'websocket' ], pingInterval : 25000, pingTimeout : 20000, maxPayload : 1000000});
const enginePackets = {
    open : {type : 'open', data : handshake},
    ping : {type : 'ping'},
    probe : {type : 'pong', data : 'probe'},
    upgrade : {type : 'upgrade'},
    noop : {type : 'noop'},
    alert : {type : 'message', data : encoded.alert},
};
for (const [name, packet] of Object.entries(enginePackets)) {
    engineParser.encodePacket(packet, false, (text) => write('fuzz_engineio', name, text));
}
engineParser.encodePayload(
    [ {type : 'message', data : encoded.connect}, {type : 'message', data : encoded.alert}, {type : 'ping'} ],
    (payload) => write('fuzz_engineio', 'payload', payload));

// Wire records: the first byte picks the decoder (the order of fuzz_wirerecords.cpp's table).
const publicUser = ({password, ...rest}) => rest;
const records = [
    [ 'info', state.info ],
    [ 'features', state.features ],
    [ 'user', publicUser(state.users[0]) ],
    [ 'users', state.users.map(publicUser) ],
    [ 'purge', state.purge ],
    [ 'log-upload', {upload_id : state.logUploadId} ],
    [ 'connection', state.connection ],
    [ 'access-points', state.scanResults ],
    [ 'scan-result', {timestamp : '2024-03-05T10:20:30.123456Z', visible_aps : state.scanResults} ],
    [ 'networks', state.networks.map(({network_id, priority, ssid}) => ({network_id, priority, ssid})) ],
    [ 'policies', state.policies ],
    [ 'whois', {ip : '203.0.113.9', ...state.whois} ],
    [ 'alert', state.alerts[0] ],
    [ 'alerts', state.alerts ],
    [ 'cloud-state', {state : state.cloud} ],
    [ 'network-configuration', {current_gateway : '192.168.61.1', new_gateway : '192.168.62.1', dhcp : true} ],
    [ 'captive-portal', {active : false} ],
];
records.forEach(([ name, value ], index) => {
    write('fuzz_wirerecords', name, Buffer.concat([ Buffer.from([ index ]), Buffer.from(JSON.stringify(value)) ]));
});

'use strict';

// The reference client of the event-channel benchmark: the socket.io-client package on Node.js.
//
//   node bench-client.js <origin https://host:port> <control origin http://host:port> <count>
//
// Connects to the simulated Orbel's event channel (polling, then WebSocket), asks the control
// channel for <count> "alert" events, reads each alert's fields (as our client decodes them) and
// prints one line: {"events": N, "seconds": S, "perSecond": R}. Loopback only; the simulated
// Orbel's certificate is self-signed, so it is not checked.
const http = require('node:http');
const {io} = require('socket.io-client');

const [origin, controlOrigin, countText] = process.argv.slice(2);
const count = Number(countText);
if (!origin || !controlOrigin || !(count > 0)) {
    console.error('usage: node bench-client.js <origin> <control origin> <count>');
    process.exit(2);
}

function control(path, body) {
    return new Promise((resolve, reject) => {
        const text = JSON.stringify(body);
        const request = http.request(controlOrigin + path, {
            method : 'POST',
            headers : {'content-type' : 'application/json', 'content-length' : Buffer.byteLength(text)},
        });
        request.on('response', (response) => {
            response.resume();
            response.on('end', resolve);
        });
        request.on('error', reject);
        request.end(text);
    });
}

// What our client does with each alert: strict fields, the date read.
function decodeAlert(alert) {
    if (typeof alert !== 'object' || alert === null || !Number.isInteger(alert.code) ||
        typeof alert.message !== 'string' || typeof alert.timestamp !== 'string') {
        throw new Error('malformed alert');
    }
    const data = alert.data || {};
    return {
        code : alert.code,
        ip : String(data.ip_address),
        country : String(data.country_code),
        date : new Date(alert.timestamp),
    };
}

const socket = io(origin, {path : '/socket.io/', rejectUnauthorized : false, reconnection : false});
let received = 0;
let started = 0n;
let last = null;
socket.on('alert', (alert) => {
    last = decodeAlert(alert);
    if (++received === count) {
        const seconds = Number(process.hrtime.bigint() - started) / 1e9;
        console.log(JSON.stringify({events : received, seconds, perSecond : received / seconds}));
        socket.close();
        process.exit(last ? 0 : 1);
    }
});
socket.on('connect_error', (error) => {
    console.error(`cannot connect: ${error.message}`);
    process.exit(1);
});
socket.on('connect', () => {
    const begin = () => {
        started = process.hrtime.bigint();
        control('/control/socket/emit-batch', {count}).catch((error) => {
            console.error(`control call failed: ${error.message}`);
            process.exit(1);
        });
    };
    if (socket.io.engine.transport.name === 'websocket') {
        begin();
    } else {
        socket.io.engine.once('upgrade', begin);
    }
});

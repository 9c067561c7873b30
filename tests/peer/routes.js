'use strict';

// The Orbel's REST API as the simulated Orbel answers it: each route takes the request context
// and returns { status, body?, headers? }. A body of undefined sends no body.

const crypto = require('node:crypto');
const {initialState, timestamp} = require('./state.js');

const sessionCookie = 'orbel_session';

function randomId(prefix) { return `${prefix}-${crypto.randomBytes(6).toString('hex')}`; }

function publicUser(user) {
    const {password, ...rest} = user; // eslint-disable-line no-unused-vars
    return rest;
}

function cookieValue(header, name) {
    for (const part of (header || '').split(';')) {
        const [key, ...value] = part.trim().split('=');
        if (key === name) {
            return value.join('=');
        }
    }
    return undefined;
}

function isString(value) { return typeof value === 'string'; }

class OrbelApi {
    constructor(state) {
        this.state = state;
        this.sessions = new Map(); // cookie value -> user id
        this.routes = [];
        this.define();
    }

    // A route marked open answers without a session, as the Orbel does before sign-in: its
    // details, features and cloud status, the session and sign-in requests, and (marked 'uplink')
    // the uplink, which the first-run flow sets up before the user signs in: the connection, the
    // saved networks (join and forget), the scan and the internet-access policy (the network
    // list's refresh), unless the state's uplinkWithoutSession is false.
    route(method, pattern, handler, options = {}) {
        this.routes.push({method, pattern, handler, open : options.open || false});
    }

    isOpen(entry) {
        return entry.open === true || (entry.open === 'uplink' && this.state.uplinkWithoutSession);
    }

    // The user of the request's session cookie, if any.
    sessionUser(context) {
        const userId = this.sessions.get(cookieValue(context.headers.cookie, sessionCookie));
        return this.state.users.find((user) => user.id === userId);
    }

    handle(context) {
        for (const entry of this.routes) {
            const match = entry.pattern.exec(context.path);
            if (!match || entry.method !== context.method) {
                continue;
            }
            if (!this.isOpen(entry) && this.state.authRequired && !this.sessionUser(context)) {
                return {status : 401, body : {error : 'not authorized'}};
            }
            return entry.handler(context, match);
        }
        return {status : 404, body : {error : 'not found'}};
    }

    define() {
        const state = this.state;
        const api = (path) => new RegExp(`^/api/v1${path}$`);

        this.route('HEAD', api('/orbel/'), () => ({status : 200}), {open : true});
        this.route('GET', api('/orbel/'), () => ({status : 200, body : state.info}), {open : true});
        this.route('GET', api('/features/'), () => ({status : 200, body : state.features}), {open : true});
        this.route('GET', api('/cloud/'), () => ({status : 200, body : state.cloud}), {open : true});

        this.route('GET', api('/session/'), (context) => {
            const user = this.sessionUser(context);
            return user ? {status : 200, body : publicUser(user)}
                        : {status : 401, body : {error : 'no session'}};
        }, {open : true});
        this.route('POST', api('/session/'), (context) => {
            const {id, password} = context.json || {};
            if (!isString(id) || !isString(password)) {
                return {status : 400, body : {error : 'id and password required'}};
            }
            const user = state.users.find((candidate) => candidate.id === id);
            if (!user) {
                return {status : 404, body : {error : 'user not found'}};
            }
            if (user.password !== password) {
                return {status : 422, body : {error : 'wrong password'}};
            }
            const cookie = crypto.randomBytes(16).toString('hex');
            this.sessions.set(cookie, user.id);
            user.last_login = timestamp(new Date());
            return {
                status : 200,
                body : {},
                headers :
                    {'Set-Cookie' : `${sessionCookie}=${cookie}; Path=/; HttpOnly; Secure; SameSite=Strict`},
            };
        }, {open : true});

        this.route('POST', api('/tokenrequests/user'), (context) => {
            const {email} = context.json || {};
            if (!isString(email)) {
                return {status : 400, body : {error : 'email required'}};
            }
            if (!/^[^@\s]+@[^@\s]+\.[A-Za-z]{2,}$/.test(email)) {
                return {status : 422, body : {error : 'invalid email'}};
            }
            const tokenId = randomId('token');
            const code = String(crypto.randomInt(0, 1000000)).padStart(6, '0');
            state.tokens[tokenId] = {email, code};
            state.lastToken = {token_id : tokenId, email, code};
            return {status : 200, body : {token_id : tokenId}};
        }, {open : true});

        this.route('POST', api('/users/'), (context) => {
            const body = context.json || {};
            const fields = [ 'token_id', 'token', 'custom', 'machine_name', 'operating_system' ];
            if (!fields.every((field) => isString(body[field]))) {
                return {status : 422, body : {error : 'missing fields'}};
            }
            const token = state.tokens[body.token_id];
            if (!token) {
                return {status : 404, body : {error : 'token expired'}};
            }
            if (token.code !== body.token) {
                return {status : 409, body : {error : 'token incorrect'}};
            }
            delete state.tokens[body.token_id];
            const user = {
                id : randomId('user'),
                password : crypto.randomBytes(12).toString('hex'),
                machine_name : body.machine_name,
                custom : body.custom,
                operating_system : body.operating_system,
                created : timestamp(new Date()),
            };
            state.users.push(user);
            return {status : 201, body : {id : user.id, password : user.password}};
        }, {open : true});
        this.route('GET', api('/users/'), () => ({status : 200, body : state.users.map(publicUser)}));
        this.route('DELETE', api('/users/([^/]+)/'), (context, match) => {
            const id = decodeURIComponent(match[1]);
            const index = state.users.findIndex((user) => user.id === id);
            if (index < 0) {
                return {status : 404, body : {error : 'user not found'}};
            }
            state.users.splice(index, 1);
            for (const [cookie, userId] of this.sessions) {
                if (userId === id) {
                    this.sessions.delete(cookie);
                }
            }
            return {status : 204};
        });

        this.route('POST', api('/purge/manual'), (context) => {
            const {token} = context.json || {};
            if (token !== state.resetCode) {
                return {status : 400, body : {error : 'incorrect token'}};
            }
            return {status : 200, body : state.purge};
        });
        this.route('POST', api('/purge/automatic'), () => ({status : 200, body : state.purge}));
        this.route('POST', api('/reboot/'), () => ({status : 202, body : {}}));
        this.route('PUT', api('/support/logs/requests'),
                   () => ({
                       status : 200,
                       body : state.logUploadId === null ? {} : {upload_id : state.logUploadId},
                   }));

        this.route('GET', api('/connection/'),
                   () => state.connection ? {status : 200, body : state.connection}
                                          : {status : 409, body : {error : 'disconnected'}},
                   {open : 'uplink'});
        this.route('PUT', api('/connection/'), (context) => {
            const {network_id : networkId} = context.json || {};
            if (!Number.isInteger(networkId)) {
                return {status : 422, body : {error : 'network_id required'}};
            }
            const network = state.networks.find((candidate) => candidate.network_id === networkId);
            if (!network) {
                return {status : 404, body : {error : 'network not found'}};
            }
            const seen = state.scanResults.find((accessPoint) => accessPoint.ssid === network.ssid);
            state.connection = {
                ...(state.connection || initialState().connection),
                connected : true,
                bss : seen || {signal_strength : 60, ssid : network.ssid, security_mode : 'WPA2'},
                network : {network_id : network.network_id, priority : network.priority, ssid : network.ssid},
            };
            return {status : 200, body : state.connection};
        }, {open : 'uplink'});
        this.route('DELETE', api('/connection/'), () => {
            if (!state.connection) {
                return {status : 409, body : {error : 'already disconnected'}};
            }
            state.connection = null;
            return {status : 204};
        }, {open : 'uplink'});

        this.route(
            'GET', api('/networks/'),
            () => ({
                status : 200,
                body : state.networks.map(({network_id, priority, ssid}) => ({network_id, priority, ssid})),
            }),
            {open : 'uplink'});
        this.route('PUT', api('/networks/'), (context) => {
            const {ssid, priority, hidden, password} = context.json || {};
            if (!isString(ssid) || !Number.isInteger(priority) || typeof hidden !== 'boolean') {
                return {status : 422, body : {error : 'ssid, priority and hidden required'}};
            }
            if (password !== undefined && !isString(password)) {
                return {status : 400, body : {error : 'password must be text'}};
            }
            const network = {network_id : state.nextNetworkId++, priority, ssid, hidden, password};
            state.networks.push(network);
            return {status : 200, body : {network_id : network.network_id, priority, ssid}};
        }, {open : 'uplink'});
        this.route('DELETE', api('/networks/([^/]+)/'), (context, match) => {
            const index = state.networks.findIndex((network) => String(network.network_id) === match[1]);
            if (index < 0) {
                return {status : 404, body : {error : 'network not found'}};
            }
            state.networks.splice(index, 1);
            return {status : 204};
        }, {open : 'uplink'});

        this.route('POST', api('/scan/'), () => ({status : 200, body : state.scanResults}),
                   {open : 'uplink'});
        this.route('GET', api('/policies/'), () => ({status : 200, body : state.policies}),
                   {open : 'uplink'});
        this.route('GET', api('/alerts/'), () => ({status : 200, body : state.alerts}));

        // The outside geolocation service, served here too so that tests stay on loopback.
        this.route('GET', /^\/([^/]+)\/json\/$/,
                   (context, match) => ({
                       status : 200,
                       body : {ip : decodeURIComponent(match[1]), ...state.whois},
                   }),
                   {open : true});
    }
}

module.exports = {
    OrbelApi,
    sessionCookie
};
